#include "Infrastructure/System/PowerSourceState.h"

#include "Platform/SysfsPowerSources.h"

namespace PowerSourceState {

std::optional<bool> isOnAC(const PowerSourceSnapshot& snapshot)
{
    if (!snapshot.providingSourceType)
        return std::nullopt;
    return *snapshot.providingSourceType == QStringLiteral("AC Power");
}

std::optional<bool> isOnAC()
{
    return isOnAC(SysfsPowerSources().snapshot());
}

} // namespace PowerSourceState
