#include "Core/ActiveCharger.h"

#include "Data/ChargerRecord.h"
#include "Domain/Models/RecordID.h"

#include <algorithm>

std::optional<ActiveCharger> ActiveCharger::choose(const QList<std::shared_ptr<ChargerRecord>>& chargers,
                                                   const std::optional<QString>& selectedID)
{
    if (chargers.isEmpty())
        return std::nullopt;
    auto chosen = chargers.first();
    if (selectedID) {
        const auto match = std::find_if(chargers.cbegin(), chargers.cend(), [&](const auto& charger) {
            return RecordID::names(selectedID, charger->id());
        });
        if (match != chargers.cend())
            chosen = *match;
    }
    auto profile = chosen->profile();
    if (!profile)
        return std::nullopt;
    return ActiveCharger{std::move(chosen), std::move(*profile)};
}
