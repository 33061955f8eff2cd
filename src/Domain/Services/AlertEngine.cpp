#include "Domain/Services/AlertEngine.h"

#include "Domain/Models/NumberText.h"
#include "Domain/Models/ProviderId.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <utility>

namespace {

// Seconds from `from` to `to`, worked out in doubles so that timestamps far
// apart (a stored time from long ago, a clock gone wrong) cannot overflow.
double elapsedSeconds(Timestamp from, Timestamp to)
{
    return (static_cast<double>(toMSecs(to)) - static_cast<double>(toMSecs(from))) / 1000.0;
}

// Every whole number in a message goes through the one guarded helper: values
// beyond the 64-bit range, and infinities, are clamped to it, so a hostile
// reading never prints twenty digits or "inf".
// Halves away from zero: 19.5 gives "20", 19.4 gives "19".
QString roundedText(double value) { return NumberText::wholeNumber(std::round(value)); }
// Fraction dropped toward zero.
QString truncatedText(double value) { return NumberText::wholeNumber(value); }

// One decimal, as "%.1f" prints it, for values the guarded helper can hold;
// beyond them, its clamped whole number.
QString tenthsText(double value)
{
    if (NumberText::truncatedInteger(value))
        return NumberText::fixed(value, 1);
    return NumberText::wholeNumber(value) + QStringLiteral(".0");
}

bool isAny(ChargingState state, std::initializer_list<ChargingState> states)
{
    return std::find(states.begin(), states.end(), state) != states.end();
}

// The value of a measured quantity, or `fallback` when it is missing or not measured.
double measuredOr(const SourcedValue& quantity, double fallback)
{
    return quantity.value && quantity.source == DataSource::measured ? *quantity.value : fallback;
}

std::optional<double> measured(const SourcedValue& quantity)
{
    if (quantity.source != DataSource::measured)
        return std::nullopt;
    return quantity.value;
}

bool isVanishingProvider(const QString& providerID)
{
    return providerID == ProviderId::usbDevices || providerID == ProviderId::bluetoothHid;
}

}  // namespace

QString AlertEngine::cooldownKey(AlertKind kind, const QString& deviceKey)
{
    return storedForm(kind) + QLatin1Char('|') + deviceKey;
}

QList<AlertTrigger> AlertEngine::evaluate(const Readings& current, const QList<StaleCandidate>& stale,
                                          const AlertRules& rules, Timestamp now)
{
    QList<AlertTrigger> result;
    Firing firing{rules, now, result};

    for (auto it = current.cbegin(); it != current.cend(); ++it) {
        const auto previous = m_previous.constFind(it.key());
        if (previous == m_previous.cend())
            continue;  // a device seen for the first time raises nothing
        applyTransitionRules(firing, it.key(), *previous, it.value());
    }
    reportVanished(firing, current);
    examineStale(firing, stale);

    m_previous = current;
    return result;
}

void AlertEngine::fire(Firing& firing, AlertKind kind, const QString& deviceKey, const QString& deviceName,
                       QString message)
{
    if (!firing.rules.enabled.contains(kind))
        return;
    const QString key = cooldownKey(kind, deviceKey);
    // A dropped alert is not postponed; the entry keeps its old time. A clock
    // that went backwards gives a negative interval and keeps the kind quiet.
    const auto last = m_lastFired.constFind(key);
    if (last != m_lastFired.cend() && elapsedSeconds(*last, firing.now) < firing.rules.cooldown)
        return;
    m_lastFired.insert(key, firing.now);
    firing.result.append(AlertTrigger{kind, deviceKey, deviceName, std::move(message), firing.now});
}

void AlertEngine::applyTransitionRules(Firing& firing, const QString& key, const DeviceReading& previous,
                                       const DeviceReading& current)
{
    using enum ChargingState;
    const QString& name = current.name;
    const AlertRules& rules = firing.rules;
    const ChargingState was = previous.chargingState;
    const ChargingState is = current.chargingState;

    if (was != full && is == full)
        fire(firing, AlertKind::fullyCharged, key, name, name + QStringLiteral(" ha completado la carga."));

    if (previous.batteryLevel.value && current.batteryLevel.value) {
        const double before = *previous.batteryLevel.value;
        const double level = *current.batteryLevel.value;
        if (before >= rules.lowBatteryThreshold && level < rules.lowBatteryThreshold)
            fire(firing, AlertKind::lowBattery, key, name,
                 name + QStringLiteral(" está al ") + roundedText(level) + QStringLiteral(" %."));
    }

    if (isAny(was, {discharging, full, connectedNotCharging}) && is == charging)
        fire(firing, AlertKind::chargingStarted, key, name, name + QStringLiteral(" ha empezado a cargar."));

    if (was == charging && isAny(is, {discharging, full, connectedNotCharging}))
        fire(firing, AlertKind::chargingEnded, key, name,
             name + QStringLiteral(" ha dejado de cargar (") + label(is).toLower() + QStringLiteral(")."));

    if (isAny(was, {charging, full, connectedNotCharging}) && is == discharging)
        fire(firing, AlertKind::disconnected, key, name, name + QStringLiteral(" se ha desconectado del cargador."));

    // Power and temperature fire on crossing the threshold upward, so a device
    // that stays above it does not alert on every evaluation.
    if (const auto power = measured(current.inputPower);
        power && *power > rules.highPowerThreshold && rules.highPowerThreshold >= measuredOr(previous.inputPower, 0)) {
        fire(firing, AlertKind::highPower, key, name,
             name + QStringLiteral(" consume ") + roundedText(*power) + QStringLiteral(" W (umbral ")
                 + truncatedText(rules.highPowerThreshold) + QStringLiteral(" W)."));
    }

    if (const auto temperature = measured(current.temperature);
        temperature && *temperature > rules.highTemperatureThreshold
        && rules.highTemperatureThreshold >= measuredOr(previous.temperature, -100)) {
        fire(firing, AlertKind::highTemperature, key, name,
             name + QStringLiteral(" alcanza ") + tenthsText(*temperature) + QStringLiteral(" °C."));
    }
}

void AlertEngine::reportVanished(Firing& firing, const Readings& current)
{
    // Only accessories that can be unplugged count as disconnected when they
    // disappear; the Mac itself, meters and manual entries do not.
    for (auto it = m_previous.cbegin(); it != m_previous.cend(); ++it) {
        if (current.contains(it.key()) || !isVanishingProvider(it.value().providerID))
            continue;
        const QString& name = it.value().name;
        fire(firing, AlertKind::disconnected, it.key(), name, name + QStringLiteral(" ya no está conectado al Mac."));
    }
}

void AlertEngine::examineStale(Firing& firing, const QList<StaleCandidate>& stale)
{
    const double staleAfter = firing.rules.staleAfter;
    for (const StaleCandidate& candidate : stale) {
        const double age = elapsedSeconds(candidate.lastUpdate, firing.now);
        if (!(age > staleAfter)) {  // a period that is not a number makes nothing stale
            m_staleNotified.remove(candidate.deviceKey);
            continue;
        }
        if (m_staleNotified.contains(candidate.deviceKey))
            continue;
        // Remembered before firing, so a disabled kind or a cooldown still
        // counts as handled until the device is seen fresh again.
        m_staleNotified.insert(candidate.deviceKey);
        fire(firing, AlertKind::staleDevice, candidate.deviceKey, candidate.deviceName,
             candidate.deviceName + QStringLiteral(" no se actualiza desde hace más de ")
                 + truncatedText(staleAfter / 3600.0) + QStringLiteral(" h."));
    }
}
