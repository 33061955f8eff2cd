#pragma once

#include "Core/DisplayPreferences.h"
#include "Core/Setting.h"
#include "Core/SettingRules.h"
#include "Domain/Models/AlertKind.h"

#include <QSet>
#include <QString>

#include <array>
#include <optional>

// The user's preferences, each declared once with its key (spelled as its
// AppSettings property), default and reading rule. AppSettings reads and
// writes every one of them through these declarations; anything else that
// needs a preference asks AppSettings.
namespace Settings {

extern const Setting<bool> showMenuBarIcon;
extern const Setting<double> refreshInterval;  // seconds
extern const Setting<AppearanceMode> appearance;
extern const Setting<EnergyUnit> energyUnit;
extern const Setting<TemperatureUnit> temperatureUnit;
extern const Setting<bool> notificationsEnabled;
extern const Setting<int> retentionDays;                         // days
extern const Setting<QSet<QString>> disabledProviders;           // provider ids
extern const Setting<std::optional<QString>> selectedChargerID;  // upper-case UUID text; absent removes the key
extern const Setting<bool> hasCompletedSetup;
extern const Setting<QSet<AlertKind>> enabledAlerts;
extern const Setting<double> lowBatteryThreshold;       // percent
extern const Setting<double> highPowerThreshold;        // W
extern const Setting<double> highTemperatureThreshold;  // °C
extern const Setting<double> staleHours;                // hours

// The refresh intervals offered, in seconds. A stored interval that is not
// one of them reads as the default, as a stored appearance or unit that
// names none of their choices does: it is no choice the user made here, and
// the nearest choice of a damaged figure is a guess, not theirs either.
inline constexpr std::array<double, 5> refreshIntervalChoices{2, 5, 10, 30, 60};

// The history retentions offered, in days. Another stored retention reads as
// the default for the same reason; no history is purged by that default
// (see AppSettings::retentionDaysRefused).
inline constexpr std::array<int, 5> retentionDaysChoices{7, 30, 90, 180, 365};

// The ranges of the four thresholds, as the alerts screen steps them. A
// stored threshold outside its range is read, and so used by the alerts and
// shown, as the nearest value inside it.
inline constexpr SettingRules::Range lowBatteryRange{5, 50};
inline constexpr SettingRules::Range highPowerRange{10, 200};
inline constexpr SettingRules::Range highTemperatureRange{30, 60};
inline constexpr SettingRules::Range staleHoursRange{1, 168};

}  // namespace Settings
