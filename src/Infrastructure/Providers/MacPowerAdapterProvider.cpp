/*
 * Hands the snapshot's external adapter details to the shared parser, and yields nothing when the
 * snapshot has none.
 */
#include "Infrastructure/Providers/MacPowerAdapterProvider.h"

#include "Infrastructure/Providers/SmartBatteryParser.h"

std::optional<AdapterInfo> MacPowerAdapterProvider::read(const PowerSourceSnapshot& snapshot) const
{
    if (!snapshot.externalAdapterDetails)
        return std::nullopt;
    return SmartBatteryParser::adapterInfo(PropertyBag(*snapshot.externalAdapterDetails));
}
