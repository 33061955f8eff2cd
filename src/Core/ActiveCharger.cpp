/*
 * Picks one charger record from a list and pairs it with its resolved profile. choose() builds on
 * chosenRecord(), so both settle on the same record and differ only when its profile does not
 * resolve.
 */
#include "Core/ActiveCharger.h"

#include "Data/ChargerRecord.h"
#include "Domain/Models/RecordID.h"

#include <algorithm>

std::shared_ptr<ChargerRecord> ActiveCharger::chosenRecord(const QList<std::shared_ptr<ChargerRecord>>& chargers,
                                                           const std::optional<QString>& selectedID)
{
    if (chargers.isEmpty())
        return nullptr;
    if (selectedID) {
        const auto match = std::find_if(chargers.cbegin(), chargers.cend(), [&](const auto& charger) {
            return RecordID::names(selectedID, charger->id());
        });
        if (match != chargers.cend())
            return *match;
    }
    // Reached without a selected ID and also when it matches no charger: with chargers A and B, an
    // ID naming neither gives A.
    return chargers.first();
}

std::optional<ActiveCharger> ActiveCharger::choose(const QList<std::shared_ptr<ChargerRecord>>& chargers,
                                                   const std::optional<QString>& selectedID)
{
    auto chosen = chosenRecord(chargers, selectedID);
    if (!chosen)
        return std::nullopt;
    auto profile = chosen->profile();
    if (!profile)
        return std::nullopt;
    return ActiveCharger{std::move(chosen), std::move(*profile)};
}
