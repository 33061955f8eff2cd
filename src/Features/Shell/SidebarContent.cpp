#include "Features/Shell/SidebarContent.h"

#include "Data/ChargerRecord.h"
#include "Data/PortAssignmentRecord.h"
#include "Domain/Models/NumberText.h"

#include <algorithm>

namespace SidebarContent {

std::optional<QString> unreadBadgeText(qsizetype unread)
{
    if (unread <= 0)
        return std::nullopt;
    return QString::number(unread);
}

QString chargerCaption(const ChargerProfile& profile)
{
    return NumberText::wholeNumber(profile.totalMaxWatts) + QStringLiteral(" W · ")
           + QString::number(profile.ports.size()) + QStringLiteral(" puertos");
}

std::optional<ChargerCard> chargerCard(const std::optional<ActiveCharger>& active)
{
    if (!active)
        return std::nullopt;
    const auto ports = active->charger->ports();
    const bool hasDevice = std::any_of(ports.cbegin(), ports.cend(),
                                       [](const auto& port) { return port->deviceID().has_value(); });
    return ChargerCard{active->charger->name(), hasDevice, chargerCaption(active->profile)};
}

}  // namespace SidebarContent
