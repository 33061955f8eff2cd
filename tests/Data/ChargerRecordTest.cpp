/*
 * Checks how a charger record finds its profile and how it keeps its port assignments in step with
 * one. The profile comes either from the catalog, by model id, or from a generic spec stored in
 * the record as JSON, and those checks need no store. The port tests do, because syncPorts works
 * through a context: they insert a charger and its assignments, link them with setCharger, call
 * syncPorts with a profile, and compare the ports that remain.
 */
#include "Data/ChargerRecord.h"
#include "Data/PortAssignmentRecord.h"
#include "StoreTestSupport.h"

#include <cmath>

namespace {

// Builds an equal value on each call, so the tests can compare a stored spec with a fresh one.
GenericChargerSpec deskSpec()
{
    GenericChargerSpec spec;
    spec.totalMaxWatts = 100;
    spec.ports = GenericChargerSpec::portsFrom({{PortType::usbC, 65}, {PortType::usbC, 30}, {PortType::usbA, 12}});
    spec.form = ChargerStyle::desk;
    return spec;
}

// Lists the ids in the order of ports(), so a comparison also covers that order.
QStringList portIDs(const ChargerRecord& charger)
{
    QStringList ids;
    for (const auto& port : charger.ports())
        ids.append(port->portID());
    return ids;
}

}  // namespace

TEST(ChargerRecord, ProfileComesFromTheCatalogOrTheGenericSpec)
{
    ChargerRecord anker(QStringLiteral("Escritorio"), QStringLiteral("anker.a2683"));
    ASSERT_TRUE(anker.profile());
    EXPECT_EQ(anker.profile()->id, QStringLiteral("anker.a2683"));

    // An id the catalog does not have gives an empty profile, not some default.
    ChargerRecord unknown(QStringLiteral("?"), QStringLiteral("acme.9000"));
    EXPECT_FALSE(unknown.profile());

    ChargerRecord generic(QStringLiteral("Mío"), QStringLiteral("generic"));
    EXPECT_FALSE(generic.profile());  // no data
    // Well-formed JSON, but with a string where a number belongs. The spec then counts as absent,
    // and with it the profile.
    generic.setGenericSpecData(QByteArray("{\"totalMaxWatts\": \"cien\"}"));
    EXPECT_FALSE(generic.genericSpec());
    EXPECT_FALSE(generic.profile());

    generic.setGenericSpec(deskSpec());
    EXPECT_EQ(generic.genericSpec(), deskSpec());
    ASSERT_TRUE(generic.profile());
    EXPECT_EQ(generic.profile(), ChargerProfile::generic(deskSpec()));

    GenericChargerSpec broken = deskSpec();
    broken.totalMaxWatts = std::nan("");
    // The record still holds the valid spec set above, so the next check also shows that a spec
    // that cannot be written clears the old data.
    generic.setGenericSpec(broken);  // cannot be written as JSON: no data
    EXPECT_FALSE(generic.genericSpecData());
    // Stores data again, so that setting nullopt has something to remove.
    generic.setGenericSpec(deskSpec());
    generic.setGenericSpec(std::nullopt);
    EXPECT_FALSE(generic.genericSpecData());

    // A generic spec on a catalog charger is not consulted.
    ChargerRecord apple(QStringLiteral("Apple"), QStringLiteral("apple.usbc.20"));
    apple.setGenericSpec(deskSpec());
    EXPECT_EQ(apple.profile()->id, QStringLiteral("apple.usbc.20"));
}

class ChargerPorts : public StoreFileTest {
protected:
    void SetUp() override { m_container = open(); }
    StoreContext& context() { return m_container->mainContext(); }
    std::unique_ptr<StoreContainer> m_container;
};

TEST_F(ChargerPorts, SyncPortsDeletesMissingPortsAndAddsNewOnesInPortOrder)
{
    auto charger = std::make_shared<ChargerRecord>(QStringLiteral("Mío"), QStringLiteral("generic"));
    context().insert(charger);
    const QUuid device = QUuid::createUuid();
    // C1 is also in the profile used below, A2 is not, so the sync has one port to keep and one to
    // delete.
    for (const char* id : {"C1", "A2"}) {
        auto port = std::make_shared<PortAssignmentRecord>(QString::fromLatin1(id));
        context().insert(port);
        port->setCharger(charger);
    }
    // Values on the port that stays. They must survive the sync, which would not be so if it
    // deleted and rebuilt every port.
    charger->assignment(QStringLiteral("C1"))->setDeviceID(device);
    charger->assignment(QStringLiteral("C1"))->setEstimatedWatts(18);
    context().save();

    GenericChargerSpec spec;
    spec.totalMaxWatts = 60;
    // Ports are numbered by type, so this gives C1, C2 and A1. Starting from C1 and A2, the sync
    // keeps C1, deletes A2 and adds C2 and A1.
    spec.ports = GenericChargerSpec::portsFrom({{PortType::usbC, 30}, {PortType::usbC, 30}, {PortType::usbA, 12}});
    const ChargerProfile profile = ChargerProfile::generic(spec);
    charger->syncPorts(profile, context());
    EXPECT_EQ(portIDs(*charger), (QStringList{"C1", "C2", "A1"}));
    EXPECT_EQ(charger->assignment(QStringLiteral("C1"))->deviceID(), device);
    EXPECT_EQ(charger->assignment(QStringLiteral("C1"))->estimatedWatts(), 18.0);
    EXPECT_FALSE(charger->assignment(QStringLiteral("C2"))->deviceID());
    // Leaves the context without pending changes, so that hasChanges() below reflects the second
    // sync alone.
    context().save();

    // The ports already match the profile, so syncing again must not mark anything as changed.
    charger->syncPorts(profile, context());
    EXPECT_FALSE(context().hasChanges());
    // Counted in the table itself: the row of A2 is gone and not merely detached from the charger.
    EXPECT_EQ(countRows("PortAssignmentRecord"), 3);
}

TEST_F(ChargerPorts, DuplicateAssignmentsOfAnExistingPortAreKept)
{
    auto charger = std::make_shared<ChargerRecord>(QStringLiteral("Apple"), QStringLiteral("apple.usbc.20"));
    context().insert(charger);
    QList<std::shared_ptr<PortAssignmentRecord>> made;
    // Two assignments with the same port id on one charger. The sync matches by id and must not
    // treat the second as surplus.
    for (int i = 0; i < 2; ++i) {
        auto port = std::make_shared<PortAssignmentRecord>(QStringLiteral("C1"));
        context().insert(port);
        port->setCharger(charger);
        made.append(port);
    }
    charger->syncPorts(*charger->profile(), context());
    EXPECT_EQ(charger->ports().size(), 2);
    // Among duplicates the lookup gives the one added first. The pointers are compared, so it has
    // to be the same object.
    EXPECT_EQ(charger->assignment(QStringLiteral("C1")), made.first());
}
