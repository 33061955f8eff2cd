/*
 * Turns setting values and provider states into the lists, labels and tones that the settings
 * screen shows. The order of a choice list is the order of the pills, and a picked index is turned
 * back into a value through the same list, so both uses depend on that order staying the same. The
 * status text and the tone of a provider test the same conditions in the same order and have to be
 * changed together.
 */
#include "Features/Settings/SettingsText.h"

#include "Core/AppSettings.h"
#include "Core/Format.h"
#include "Core/Settings.h"
#include "Domain/Models/NumberText.h"

namespace SettingsText {

QList<double> refreshChoices() { return AppSettings::refreshOptions(); }

QString refreshChoiceLabel(double seconds) { return NumberText::wholeNumber(seconds) + QStringLiteral(" segundos"); }

QList<int> retentionChoices()
{
    return {Settings::retentionDaysChoices.cbegin(), Settings::retentionDaysChoices.cend()};
}

QString retentionChoiceLabel(int days) { return QString::number(days) + QStringLiteral(" días"); }

QList<AppearanceMode> appearanceChoices()
{
    return {AppearanceMode::system, AppearanceMode::light, AppearanceMode::dark};
}

QString appearanceLabel(AppearanceMode mode)
{
    switch (mode) {
    case AppearanceMode::system: return QStringLiteral("Sistema");
    case AppearanceMode::light: return QStringLiteral("Claro");
    case AppearanceMode::dark: return QStringLiteral("Oscuro");
    }
    // Reached only by a value outside the enumerators. Without a default case the compiler can
    // warn when a new enumerator has no label.
    return {};
}

QList<EnergyUnit> energyUnitChoices()
{
    return {EnergyUnit::automatic, EnergyUnit::wattHours, EnergyUnit::kilowattHours};
}

QString energyUnitLabel(EnergyUnit unit)
{
    switch (unit) {
    case EnergyUnit::automatic: return QStringLiteral("Automático");
    case EnergyUnit::wattHours: return QStringLiteral("Wh");
    case EnergyUnit::kilowattHours: return QStringLiteral("kWh");
    }
    return {};
}

QList<TemperatureUnit> temperatureUnitChoices() { return {TemperatureUnit::celsius, TemperatureUnit::fahrenheit}; }

QString temperatureUnitLabel(TemperatureUnit unit)
{
    switch (unit) {
    case TemperatureUnit::celsius: return QStringLiteral("°C");
    case TemperatureUnit::fahrenheit: return QStringLiteral("°F");
    }
    return {};
}

bool providerHasSwitch(const ProviderStatus& status) { return status.kind != ProviderKind::manual; }

QString providerStatusText(const ProviderStatus& status, const QSet<QString>& disabledProviders, const Clock& clock)
{
    // Tested first, so a provider that is switched off and also has a last error reads
    // "Desactivada" and not the error.
    if (disabledProviders.contains(status.id))
        return QStringLiteral("Desactivada");
    if (status.lastError)
        return QStringLiteral("Error: ") + *status.lastError;
    if (!status.availability.isAvailable())
        return status.availability.reason();
    // With 3 devices the line is "Activa · 3 dispositivo(s) · " followed by the relative time of
    // the last run.
    return QStringLiteral("Activa · ") + QString::number(status.deviceCount) + QStringLiteral(" dispositivo(s) · ")
           + Format::relative(status.lastRun, clock);
}

Tone providerTone(const ProviderStatus& status, const QSet<QString>& disabledProviders)
{
    if (disabledProviders.contains(status.id))
        return Tone::gray;
    if (status.lastError)
        return Tone::red;
    if (!status.availability.isAvailable())
        return Tone::orange;
    // Having no devices is not a fault: an available provider with a count of 0 is still green.
    return Tone::green;
}

QString countText(qsizetype count) { return QString::number(count); }

QString factText(const std::optional<QString>& value)
{
    if (!value || value->isEmpty())
        return QStringLiteral("—");
    return *value;
}

}  // namespace SettingsText
