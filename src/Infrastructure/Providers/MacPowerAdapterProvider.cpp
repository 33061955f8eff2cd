#include "Infrastructure/Providers/MacPowerAdapterProvider.h"

#include "Infrastructure/Providers/SmartBatteryParser.h"
#include "Platform/SysfsPowerSources.h"

std::optional<AdapterInfo> MacPowerAdapterProvider::read(const PowerSourceSnapshot& snapshot) const
{
    if (!snapshot.externalAdapterDetails)
        return std::nullopt;
    return SmartBatteryParser::adapterInfo(PropertyBag(*snapshot.externalAdapterDetails));
}

std::optional<AdapterInfo> MacPowerAdapterProvider::read() const
{
    return read(SysfsPowerSources().snapshot());
}
