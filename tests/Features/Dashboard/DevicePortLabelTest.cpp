/*
 * Checks the port label shown for a device: find() asks the active charger first, then the others
 * in list order, and of() writes the connector and number of the port found. The port number is
 * wrapped in the isolating characters U+2068 and U+2069, so the expected strings must carry them
 * too. A charger that cannot name the port yields nothing, and the search goes on to the next one.
 */
#include "Features/Dashboard/DevicePortLabel.h"

#include <gtest/gtest.h>

namespace {

// Random, but made once per run: the slots and the searches in these tests must share this same
// id.
const QUuid phone = QUuid::createUuid();

ChargerSnapshot charger(const QString& profileID, QList<PortSlot> ports)
{
    return ChargerSnapshot{QUuid::createUuid(), profileID, ChargerProfile::profile(profileID), std::move(ports)};
}

// By default the port holds the shared phone; pass std::nullopt for a free port or another id for
// a different device.
PortSlot on(const QString& port, std::optional<QUuid> device = phone) { return PortSlot{port, device, std::nullopt}; }

}  // namespace

TEST(DevicePortLabel, NamesTheConnectorAndThePortNumber)
{
    EXPECT_EQ(DevicePortLabel::of(PortSpec{QStringLiteral("C2"), PortType::usbC, 100}),
              QStringLiteral("USB-C \u20682\u2069"));
    EXPECT_EQ(DevicePortLabel::of(PortSpec{QStringLiteral("A1"), PortType::usbA, 22.5}),
              QStringLiteral("USB-A \u20681\u2069"));
    // Two digits: the whole number after the letter is kept, so C12 gives 12 and not 1 or 2.
    EXPECT_EQ(DevicePortLabel::of(PortSpec{QStringLiteral("C12"), PortType::usbC, 20}),
              QStringLiteral("USB-C \u206812\u2069"));
}

TEST(DevicePortLabel, TheActiveChargerComesFirst)
{
    // Both chargers hold the phone and the list order stays the same below, so only the active id
    // can change the answer.
    const auto anker = charger(QStringLiteral("anker.a2683"),
                               {on(QStringLiteral("A1"), std::nullopt), on(QStringLiteral("A2"))});
    const auto apple = charger(QStringLiteral("apple.usbc.35.dual"),
                               {on(QStringLiteral("C1"), std::nullopt), on(QStringLiteral("C2"))});
    EXPECT_EQ(DevicePortLabel::find(phone, apple.id, {anker, apple}), QStringLiteral("USB-C \u20682\u2069"));
    EXPECT_EQ(DevicePortLabel::find(phone, anker.id, {anker, apple}), QStringLiteral("USB-A \u20682\u2069"));
}

TEST(DevicePortLabel, FallsBackToTheOldestOtherChargerHoldingTheDevice)
{
    // The active charger is known but its one port is free, so the search has to move on.
    const auto active = charger(QStringLiteral("apple.usbc.20"), {on(QStringLiteral("C1"), std::nullopt)});
    // The ids and slots carry no age here: "older" means earlier in the list. C3 therefore wins
    // over C1 of the charger listed last.
    const auto older = charger(QStringLiteral("anker.a2683"), {on(QStringLiteral("C3"))});
    const auto newer = charger(QStringLiteral("apple.usbc.35.dual"), {on(QStringLiteral("C1"))});
    EXPECT_EQ(DevicePortLabel::find(phone, active.id, {older, active, newer}), QStringLiteral("USB-C \u20683\u2069"));
    // Without an active charger (none stored yet) the chargers are searched in order.
    EXPECT_EQ(DevicePortLabel::find(phone, std::nullopt, {newer, older}), QStringLiteral("USB-C \u20681\u2069"));
}

TEST(DevicePortLabel, OnlyTheFirstRecordOfTheDeviceCountsOnEachCharger)
{
    // The first record names a port the profile lacks: this charger gives no
    // label, even though a later record would, and the next charger is asked.
    const auto stale = charger(QStringLiteral("apple.usbc.35.dual"),
                               {on(QStringLiteral("A9")), on(QStringLiteral("C2"))});
    const auto next = charger(QStringLiteral("anker.a2683"), {on(QStringLiteral("A1"))});
    EXPECT_EQ(DevicePortLabel::find(phone, stale.id, {stale, next}), QStringLiteral("USB-A \u20681\u2069"));
    // With no other charger to ask, the valid C2 record is still not used.
    EXPECT_EQ(DevicePortLabel::find(phone, stale.id, {stale}), std::nullopt);
}

TEST(DevicePortLabel, AChargerWithoutProfileGivesNoLabel)
{
    auto unknown = charger(QStringLiteral("anker.a2683"), {on(QStringLiteral("C1"))});
    // The slot still holds the phone, but without a profile there is no port spec to name it from.
    unknown.profile.reset();
    EXPECT_EQ(DevicePortLabel::find(phone, unknown.id, {unknown}), std::nullopt);
    EXPECT_EQ(DevicePortLabel::find(phone, std::nullopt, {}), std::nullopt);
    // Here the profile and the port are good, but the port holds another device.
    const auto free = charger(QStringLiteral("anker.a2683"), {on(QStringLiteral("C1"), QUuid::createUuid())});
    EXPECT_EQ(DevicePortLabel::find(phone, free.id, {free}), std::nullopt);
}
