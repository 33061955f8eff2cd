#include "Features/Shell/SidebarContent.h"

#include "Data/ChargerRecord.h"
#include "Domain/Models/NumberText.h"
#include "Features/Common/ChargerSnapshot.h"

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

std::optional<ChargerCard> chargerCard(const std::optional<ActiveCharger>& active,
                                       const QList<std::shared_ptr<DeviceRecord>>& devices)
{
    if (!active)
        return std::nullopt;
    const bool hasDevice = portsInUse(ChargerSnapshot::of(*active->charger), devices) >= 1;
    return ChargerCard{active->charger->name(), hasDevice, chargerCaption(active->profile)};
}

}  // namespace SidebarContent
