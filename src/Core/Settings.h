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

// The refresh intervals the settings screen offers, in seconds.
inline constexpr std::array<double, 5> refreshIntervalChoices{2, 5, 10, 30, 60};
// The refresh intervals monitoring runs at, in seconds. A stored interval
// inside them is used as it is, chosen here or set by hand; one outside
// (or no number at all) reads as the default, since polling many times a
// second or less than hourly is no interval anyone meant.
inline constexpr SettingRules::Range refreshIntervalRange{1, 3600};

// The history retentions the settings screen offers, in days. Any other
// whole number of days from 1 is kept and purged by as stored; 0, a
// negative or a fraction reads as the default and is purged by.
inline constexpr std::array<int, 5> retentionDaysChoices{7, 30, 90, 180, 365};

// The ranges of the four thresholds, as the alerts screen steps them. A
// stored threshold outside its range is read, and so used by the alerts and
// shown, as the nearest value inside it.
inline constexpr SettingRules::Range lowBatteryRange{5, 50};
inline constexpr SettingRules::Range highPowerRange{10, 200};
inline constexpr SettingRules::Range highTemperatureRange{30, 60};
inline constexpr SettingRules::Range staleHoursRange{1, 168};

}  // namespace Settings
