/*
 * Compares the providing source with one exact text, keeping an unknown source apart from a
 * battery.
 */
#include "Infrastructure/System/PowerSourceState.h"

namespace PowerSourceState {

std::optional<bool> isOnAC(const PowerSourceSnapshot& snapshot)
{
    if (!snapshot.providingSourceType)
        return std::nullopt;
    return *snapshot.providingSourceType == QStringLiteral("AC Power");
}

}  // namespace PowerSourceState
