/*
 * Turns the health word of the first internal battery in the snapshot into a Spanish rating,
 * reading each source's description through PropertyBag.
 */
#include "Infrastructure/System/PowerSourcesInfo.h"

#include "Infrastructure/System/PropertyBag.h"

namespace PowerSourcesInfo {

std::optional<QString> batteryHealthCondition(const PowerSourceSnapshot& snapshot)
{
    if (!snapshot.sources)
        return std::nullopt;
    for (const auto& description : *snapshot.sources) {
        const PropertyBag source(description);
        if (source.string(QStringLiteral("Type")) != QStringLiteral("InternalBattery"))
            continue;
        const auto health = source.string(QStringLiteral("BatteryHealth"));
        if (health == QStringLiteral("Good"))
            return QStringLiteral("Normal");
        if (health == QStringLiteral("Fair"))
            return QStringLiteral("Aceptable");
        if (health == QStringLiteral("Poor"))
            return QStringLiteral("Revisar");
        // The first internal battery settles the answer: a missing or unlisted health ends the
        // search here, and later sources are not looked at.
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace PowerSourcesInfo
