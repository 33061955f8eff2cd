#pragma once

#include "Domain/Models/ChargerProfile.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class ChargerRecord;

// The charger the dashboard, the chargers screen, the sidebar card and the
// tray panel all show: the one "selectedChargerID" names, else the oldest.
struct ActiveCharger {
    std::shared_ptr<ChargerRecord> charger;
    ChargerProfile profile;

    // `chargers` oldest first; `selectedID` names a charger by its UUID, in
    // any spelling. A chosen charger whose profile cannot be resolved gives
    // no charger: the choice never falls back to another one.
    static std::optional<ActiveCharger> choose(const QList<std::shared_ptr<ChargerRecord>>& chargers,
                                               const std::optional<QString>& selectedID);
    // The charger the rule picks whether or not its profile resolves: the
    // screens that list chargers keep it chosen and show it as no charger.
    // Null only without chargers.
    static std::shared_ptr<ChargerRecord> chosenRecord(const QList<std::shared_ptr<ChargerRecord>>& chargers,
                                                       const std::optional<QString>& selectedID);
};
