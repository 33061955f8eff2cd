#pragma once

#include "Domain/Models/EnumTable.h"

#include <QHashFunctions>

// What an alert is about. The stored form is also the first part of the
// engine's cooldown keys and of notification identifiers, and serves as the
// kind's identity in lists.
enum class AlertKind {
    fullyCharged,
    lowBattery,
    chargingStarted,
    chargingEnded,
    disconnected,
    highPower,
    highTemperature,
    staleDevice,
};

template <>
struct EnumTable<AlertKind> {
    // Declaration order is the order the rule rows are shown in.
    static constexpr std::array<std::pair<AlertKind, std::string_view>, 8> entries{{
        {AlertKind::fullyCharged, "fullyCharged"},
        {AlertKind::lowBattery, "lowBattery"},
        {AlertKind::chargingStarted, "chargingStarted"},
        {AlertKind::chargingEnded, "chargingEnded"},
        {AlertKind::disconnected, "disconnected"},
        {AlertKind::highPower, "highPower"},
        {AlertKind::highTemperature, "highTemperature"},
        {AlertKind::staleDevice, "staleDevice"},
    }};
};

// Spanish title shared by notifications, alert rows and the menu-bar panel.
QString title(AlertKind kind);

// Qt 6.4 has no hash for scoped enumerations; this lets kinds live in QSet/QHash.
inline size_t qHash(AlertKind kind, size_t seed = 0) noexcept { return ::qHash(static_cast<int>(kind), seed); }
