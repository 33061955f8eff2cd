#pragma once

#include "Core/DisplayPreferences.h"
#include "Domain/Models/Clock.h"
#include "Domain/Models/ProviderStatus.h"
#include "Features/Common/Tone.h"
#include "Platform/NotificationAuthorization.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// The choices, labels and status lines of the settings screen.
namespace SettingsText {

// The refresh-interval choices in seconds, those the settings offer.
QList<double> refreshChoices();
// "5 segundos": the whole number of seconds and the unit.
QString refreshChoiceLabel(double seconds);

// The history-retention choices in days: 7, 30, 90, 180 and 365.
QList<int> retentionChoices();
// "30 días".
QString retentionChoiceLabel(int days);

// The cases in their declaration order, and each one's label.
QList<AppearanceMode> appearanceChoices();
QString appearanceLabel(AppearanceMode mode);
QList<EnergyUnit> energyUnitChoices();
QString energyUnitLabel(EnergyUnit unit);
QList<TemperatureUnit> temperatureUnitChoices();
QString temperatureUnitLabel(TemperatureUnit unit);

// Position of `value` among `choices`, or -1 when it is none of them, so a
// stored value outside the choices selects nothing.
template <typename T>
int choiceIndex(const QList<T>& choices, const T& value)
{
    for (int i = 0; i < choices.size(); ++i) {
        if (choices[i] == value)
            return i;
    }
    return -1;
}

// Whether the user may switch the provider off: every one but hand entry.
bool providerHasSwitch(const ProviderStatus& status);
// A provider's status line, first rule that holds: switched off
// ("Desactivada"), its last error ("Error: …"), the reason it is
// unavailable, else "Activa · <n> dispositivo(s) · <last run>".
QString providerStatusText(const ProviderStatus& status, const QSet<QString>& disabledProviders,
                           const Clock& clock = Clock::system());
// Its colour, by the same order of tests: gray, red, orange, else green.
Tone providerTone(const ProviderStatus& status, const QSet<QString>& disabledProviders);

// A count in plain decimal digits, without grouping.
QString countText(qsizetype count);
// A fixed fact of the build or the machine; "—" when it is missing or empty.
QString factText(const std::optional<QString>& value);

}  // namespace SettingsText
