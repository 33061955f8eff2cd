/*
 * Binds keys, defaults, reading rules and stored forms into constant Setting objects. They hold no
 * current value: read() and write() work on the store they are given. The rule chosen decides what
 * bad input becomes: realInside falls back to the default, while realWithin moves a number to the
 * nearest end of its range.
 */
#include "Core/Settings.h"

#include "Core/SettingRules.h"

namespace Settings {

using namespace SettingRules;

const Setting<bool> showMenuBarIcon{QStringLiteral("showMenuBarIcon"), true, boolean, storedBoolean};
// A stored 0.5 lies outside the range and reads as 5 seconds, not 1.
const Setting<double> refreshInterval{QStringLiteral("refreshInterval"), 5, realInside<refreshIntervalRange>,
                                      storedReal};
const Setting<AppearanceMode> appearance{QStringLiteral("appearance"), AppearanceMode::system,
                                         enumeration<AppearanceMode>, storedEnumeration<AppearanceMode>};
const Setting<EnergyUnit> energyUnit{QStringLiteral("energyUnit"), EnergyUnit::automatic, enumeration<EnergyUnit>,
                                     storedEnumeration<EnergyUnit>};
const Setting<TemperatureUnit> temperatureUnit{QStringLiteral("temperatureUnit"), TemperatureUnit::celsius,
                                               enumeration<TemperatureUnit>, storedEnumeration<TemperatureUnit>};
const Setting<bool> notificationsEnabled{QStringLiteral("notificationsEnabled"), true, boolean, storedBoolean};
const Setting<int> retentionDays{QStringLiteral("retentionDays"), 90, countFromOne, storedInteger};
const Setting<QSet<QString>> disabledProviders{QStringLiteral("disabledProviders"), {}, textSet, storedTextSet};
// The rule supplies absence itself, so a missing key reads as no selection.
const Setting<std::optional<QString>> selectedChargerID{QStringLiteral("selectedChargerID"), std::nullopt, optionalText,
                                                        storedOptionalText};
const Setting<bool> hasCompletedSetup{QStringLiteral("hasCompletedSetup"), false, plainBoolean, storedBoolean};
// These defaults apply only when no array of texts is stored; a stored empty array stays empty, so
// switching all alerts off is remembered.
const Setting<QSet<AlertKind>> enabledAlerts{
    QStringLiteral("enabledAlerts"),
    {AlertKind::fullyCharged, AlertKind::lowBattery, AlertKind::disconnected, AlertKind::highPower},
    alertKinds,
    storedAlertKinds};
// A stored 3 reads as 5 and 80 as 50; a text or NaN gives 20.
const Setting<double> lowBatteryThreshold{QStringLiteral("lowBatteryThreshold"), 20, realWithin<lowBatteryRange>,
                                          storedReal};
const Setting<double> highPowerThreshold{QStringLiteral("highPowerThreshold"), 90, realWithin<highPowerRange>,
                                         storedReal};
const Setting<double> highTemperatureThreshold{QStringLiteral("highTemperatureThreshold"), 40,
                                               realWithin<highTemperatureRange>, storedReal};
const Setting<double> staleHours{QStringLiteral("staleHours"), 24, realWithin<staleHoursRange>, storedReal};

}  // namespace Settings
