/*
 * Gives the alert rules their Spanish texts and the arithmetic of their thresholds, with no state
 * of its own. threshold() builds a Threshold from a range in Settings for the kinds that have one,
 * and values then move through stepped(), canStep() and toward(). Those three test for NaN first,
 * since clamping does not remove it.
 */
#include "Features/Alerts/AlertsScreenText.h"

#include "Core/Settings.h"
#include "Domain/Models/NumberText.h"

#include <algorithm>
#include <cmath>

namespace AlertsScreenText {

namespace {

// A stepper over the setting's own range, so the screen offers exactly the
// values the setting is read within.
Threshold stepper(SettingRules::Range range, double step, QString prefix, QString suffix)
{
    return Threshold{range.minimum, range.maximum, step, std::move(prefix), std::move(suffix)};
}

}  // namespace

QString requirement(AlertKind kind)
{
    switch (kind) {
    case AlertKind::fullyCharged:
    case AlertKind::lowBattery: return QStringLiteral("Requiere nivel de batería medido o manual.");
    case AlertKind::chargingStarted:
    case AlertKind::chargingEnded: return QStringLiteral("Requiere estado de carga informado por el dispositivo.");
    case AlertKind::disconnected:
        return QStringLiteral("Requiere detectar la alimentación externa o la presencia del dispositivo.");
    case AlertKind::highPower: return QStringLiteral("Solo con potencia medida (no estimada).");
    case AlertKind::highTemperature:
        return QStringLiteral("Solo con una fuente de temperatura compatible. Este Mac puede no exponerla.");
    case AlertKind::staleDevice: return QStringLiteral("Dispositivos manuales o detectados que dejan de actualizarse.");
    }
    return {};
}

QString Threshold::label(double value) const { return prefix + NumberText::wholeNumber(value) + suffix; }

double Threshold::stepped(double value, bool up) const
{
    // A stored value that is no number starts again from the range's edge.
    if (std::isnan(value))
        return up ? maximum : minimum;
    // With a range of 5 to 50 and step 5, 48 up gives 50 and not 53.
    return std::clamp(up ? value + step : value - step, minimum, maximum);
}

bool Threshold::canStep(double value, bool up) const
{
    // stepped() takes a NaN to an edge in either direction, so a step is possible both ways.
    if (std::isnan(value))
        return true;
    return up ? value < maximum : value > minimum;
}

double Threshold::toward(double value, double target) const
{
    const double from = std::isnan(value) ? minimum : std::clamp(value, minimum, maximum);
    // Written as !(step > 0) so that a NaN step is caught along with zero and negative ones before
    // the division.
    if (std::isnan(target) || !(step > 0))
        return from;
    const double to = std::clamp(target, minimum, maximum);
    // The small allowance keeps a target on the grid from falling a step
    // short through rounding.
    const double steps = std::floor(std::abs(to - from) / step + 1e-9);
    // copysign turns the steps toward the target. From 20 toward 33 by 5, 13 / 5 = 2.6 counts two
    // steps and ends at 30; toward 7 it ends at 10.
    return std::clamp(from + std::copysign(steps * step, to - from), minimum, maximum);
}

std::optional<Threshold> threshold(AlertKind kind)
{
    switch (kind) {
    case AlertKind::lowBattery:
        return stepper(Settings::lowBatteryRange, 5, QStringLiteral("< "), QStringLiteral(" %"));
    case AlertKind::highPower: return stepper(Settings::highPowerRange, 5, QStringLiteral("> "), QStringLiteral(" W"));
    case AlertKind::highTemperature:
        return stepper(Settings::highTemperatureRange, 1, QStringLiteral("> "), QStringLiteral(" °C"));
    case AlertKind::staleDevice:
        return stepper(Settings::staleHoursRange, 1, QStringLiteral("> "), QStringLiteral(" h"));
    case AlertKind::fullyCharged:
    case AlertKind::chargingStarted:
    case AlertKind::chargingEnded:
    case AlertKind::disconnected: return std::nullopt;
    }
    // Reached only by a value outside the enumerators; with no default, a compiler can warn when a
    // new kind is left out.
    return std::nullopt;
}

QString eventCount(qsizetype count) { return QString::number(count) + QStringLiteral(" eventos"); }

}  // namespace AlertsScreenText
