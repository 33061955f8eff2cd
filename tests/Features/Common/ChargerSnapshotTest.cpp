/*
 * Covers the way from a stored charger to the assignments of its ports. A snapshot first copies
 * the charger record and its port records into plain values, and portAssignments() then looks up
 * each slot's device id among the devices it is given. The first test uses an in-memory store,
 * while the second writes the snapshot by hand.
 */
#include "Features/Common/ChargerSnapshot.h"

#include "Data/ChargerRecord.h"
#include "Data/DeviceRecord.h"
#include "Data/PortAssignmentRecord.h"
#include "Data/StoreContainer.h"
#include "Data/StoreContext.h"

#include <gtest/gtest.h>

TEST(ChargerSnapshot, ReadsAStoredChargerWithItsPortRecordsInOrder)
{
    const auto container = StoreContainer::openInMemory();
    ASSERT_TRUE(container);
    auto& context = container->mainContext();
    const auto charger = std::make_shared<ChargerRecord>(QStringLiteral("Escritorio"),
                                                         QStringLiteral("apple.usbc.35.dual"));
    context.insert(charger);
    const QUuid phone = QUuid::createUuid();
    // C2 goes in before C1, so the expected list shows that the snapshot keeps this order and does
    // not sort by port name.
    for (const char* id : {"C2", "C1"}) {
        auto port = std::make_shared<PortAssignmentRecord>(QString::fromLatin1(id));
        context.insert(port);
        port->setCharger(charger);
    }
    // Only C1 gets a device and an estimate, so C2 shows how a port with neither is copied.
    charger->assignment(QStringLiteral("C1"))->setDeviceID(phone);
    charger->assignment(QStringLiteral("C1"))->setEstimatedWatts(12.5);
    context.save();

    const auto snapshot = ChargerSnapshot::of(*charger);
    EXPECT_EQ(snapshot.id, charger->id());
    EXPECT_EQ(snapshot.name, QStringLiteral("Escritorio"));
    EXPECT_EQ(snapshot.profile, charger->profile());
    EXPECT_EQ(snapshot.ports, (QList<PortSlot>{{QStringLiteral("C2"), std::nullopt, std::nullopt},
                                               {QStringLiteral("C1"), phone, 12.5}}));
}

TEST(ChargerSnapshot, AssignmentsNameTheRegisteredDeviceOrLeaveThePortFree)
{
    const auto phone = std::make_shared<DeviceRecord>(QStringLiteral("iPhone"), QString(), QString(),
                                                      DeviceCategory::smartphone, QStringLiteral("usb.1"));
    const auto watch = std::make_shared<DeviceRecord>(QStringLiteral("Reloj"), QString(), QString(),
                                                      DeviceCategory::smartwatch, std::nullopt);
    // The slots cover a known device without an estimate, an id that matches no device, no device
    // at all, and a known device with an estimate.
    const ChargerSnapshot charger{QUuid::createUuid(),
                                  QStringLiteral("x"),
                                  std::nullopt,
                                  {{QStringLiteral("C1"), phone->id(), std::nullopt},
                                   {QStringLiteral("C2"), QUuid::createUuid(), 5.0},  // device deleted
                                   {QStringLiteral("A1"), std::nullopt, 3.0},
                                   {QStringLiteral("A2"), watch->id(), 1.5}}};
    // The devices come in the opposite order to their slots, so they can only be matched by id. An
    // estimate stays even when its device is not found, as the 5.0 on C2 shows.
    const auto assignments = portAssignments(charger, {watch, phone});
    EXPECT_EQ(assignments, (QList<PortAssignment>{
                               {QStringLiteral("C1"), QStringLiteral("iPhone"), QStringLiteral("usb.1"), std::nullopt},
                               {QStringLiteral("C2"), std::nullopt, std::nullopt, 5.0},
                               {QStringLiteral("A1"), std::nullopt, std::nullopt, 3.0},
                               {QStringLiteral("A2"), QStringLiteral("Reloj"), watch->readingKey(), 1.5}}));
}
