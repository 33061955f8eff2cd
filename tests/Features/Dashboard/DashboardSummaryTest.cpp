/*
 * Pins down the rules behind the dashboard's texts and counts without building a widget: which
 * devices count as connected, how many ports are in use, how many alerts are listed and which
 * charger control appears. The port test changes one snapshot step by step, so its later
 * expectations depend on the assignments made before them.
 */
#include "Features/Dashboard/DashboardSummary.h"

#include "Features/Support/ScreenRulesSupport.h"

#include <gtest/gtest.h>

using namespace ScreenRulesSupport;

TEST(DashboardSummary, ConnectedDevicesAreRegisteredOnesWithALiveReading)
{
    const auto linked = device(QStringLiteral("iPhone"), DeviceCategory::smartphone, QStringLiteral("usb.1"));
    const auto silent = device(QStringLiteral("iPad"), DeviceCategory::tablet, QStringLiteral("usb.2"));
    const auto manual = device(QStringLiteral("Reloj"), DeviceCategory::smartwatch);
    // Two readings belong to registered devices and "usb.9" belongs to none. The manual device has
    // no identifier of its own here, so its reading is filed under readingKey().
    QHash<QString, DeviceReading> readings{{QStringLiteral("usb.1"), reading(QStringLiteral("usb.1"))},
                                           {manual->readingKey(), reading(manual->readingKey())},
                                           {QStringLiteral("usb.9"), reading(QStringLiteral("usb.9"))}};
    const auto connected = DashboardSummary::connectedDevices({manual, silent, linked}, readings);
    ASSERT_EQ(connected.size(), 2);
    EXPECT_EQ(connected[0], manual);  // the given order is kept
    EXPECT_EQ(connected[1], linked);
    // A registered device without a reading gives an empty list.
    EXPECT_TRUE(DashboardSummary::connectedDevices({silent}, readings).isEmpty());
}

TEST(DashboardSummary, PortsInUseCountPortsWithARegisteredDeviceOutOfTheProfilePorts)
{
    const auto phone = device(QStringLiteral("iPhone"), DeviceCategory::smartphone, QStringLiteral("usb.1"));
    const auto watch = device(QStringLiteral("Reloj"), DeviceCategory::smartwatch);
    const QList<std::shared_ptr<DeviceRecord>> devices{phone, watch};
    ChargerSnapshot anker{QUuid::createUuid(), QStringLiteral("Anker"), ChargerProfile::ankerPrimeA2683(), {}};
    for (const char* port : {"A1", "A2", "C1", "C2", "C3", "C4"})
        anker.ports.append(PortSlot{QString::fromLatin1(port), std::nullopt, 5.0});
    // The 5 W estimates do not make a port used; without a device the count stays at 0.
    EXPECT_EQ(DashboardSummary::portsInUseText(anker, devices), QStringLiteral("0 de 6 puertos en uso"));
    // Index 1 is A2 and index 4 is C3, following the order of the loop above.
    anker.ports[1].deviceID = phone->id();
    anker.ports[4].deviceID = watch->id();  // a device without reading counts too
    EXPECT_EQ(DashboardSummary::portsInUseText(anker, devices), QStringLiteral("2 de 6 puertos en uso"));
    // A port whose device is gone is free, whatever estimate it keeps.
    anker.ports[5].deviceID = QUuid::createUuid();
    EXPECT_EQ(DashboardSummary::portsInUseText(anker, devices), QStringLiteral("2 de 6 puertos en uso"));
    // Leaving the watch out of the registered devices frees C3, so only the phone on A2 still
    // counts.
    EXPECT_EQ(DashboardSummary::portsInUseText(anker, {phone}), QStringLiteral("1 de 6 puertos en uso"));
    // Only the ports of the profile are counted, each once.
    anker.ports.append(PortSlot{QStringLiteral("C9"), phone->id(), std::nullopt});
    // A2 now appears twice, first with the phone and then with the watch. It still counts as one
    // port, and C9 is not in the profile, so the total stays at 2.
    anker.ports.append(PortSlot{QStringLiteral("A2"), watch->id(), std::nullopt});
    EXPECT_EQ(DashboardSummary::portsInUseText(anker, devices), QStringLiteral("2 de 6 puertos en uso"));
    // A profile that does not resolve has no ports, so none in use.
    anker.profile.reset();
    EXPECT_EQ(DashboardSummary::portsInUseText(anker, devices), QStringLiteral("0 de 0 puertos en uso"));
}

TEST(DashboardSummary, UnreadAlertsShowTheirCountAndTheNewestFive)
{
    // Zero gives no text at all, so the section title has no detail to show.
    EXPECT_EQ(DashboardSummary::unreadAlertsDetail(0), std::nullopt);
    EXPECT_EQ(DashboardSummary::unreadAlertsDetail(3), QStringLiteral("3 sin leer"));
    EXPECT_EQ(DashboardSummary::unreadAlertsDetail(7), QStringLiteral("7 sin leer"));
    EXPECT_EQ(DashboardSummary::alertsShown(0), 0);
    EXPECT_EQ(DashboardSummary::alertsShown(3), 3);
    EXPECT_EQ(DashboardSummary::alertsShown(5), 5);
    // The list stops at five while the text above still reports 7, so the two numbers differ on
    // purpose.
    EXPECT_EQ(DashboardSummary::alertsShown(7), 5);
}

TEST(DashboardSummary, ChargerChoiceDependsOnHowManyChargersExist)
{
    using C = DashboardSummary::ChargerChoice;
    // No charger needs no control, one needs just its name, and two or more need a choice.
    EXPECT_EQ(DashboardSummary::chargerChoice(0), C::none);
    EXPECT_EQ(DashboardSummary::chargerChoice(1), C::namePill);
    EXPECT_EQ(DashboardSummary::chargerChoice(2), C::picker);
    EXPECT_EQ(DashboardSummary::chargerChoice(9), C::picker);
}
