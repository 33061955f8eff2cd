/*
 * Checks that records whose ids were stored in another spelling still find each other, and that a
 * save leaves those ids as they were stored. Each test writes a store through the records with
 * writeStore(), rewrites the ids with raw SQL in respell(), then opens the file again to read,
 * change and save the records. stored() looks at the text in the tables afterwards, because a
 * QUuid read from a record no longer shows how it was spelled. writeStore() has to run first: it
 * sets the ids that respell() and the assertions use.
 */
#include "Data/ChargerRecord.h"
#include "Data/DeviceRecord.h"
#include "Data/PortAssignmentRecord.h"
#include "Data/StoreTestSupport.h"
#include "Domain/Models/DeviceKey.h"
#include "Domain/Models/RecordID.h"

#include "Support/CaseName.h"

namespace {

// How another program may have spelled an id in the store.
enum class Spelling { upper, lower, braced, garbage };

// The spellings differ in letter case and braces, as in 9f1c… against {9f1c…}. The garbage case
// ignores the id, so each row rewritten with it holds the same text.
std::string spelled(const QUuid& id, Spelling spelling)
{
    switch (spelling) {
    case Spelling::upper: return DeviceKey::uuidText(id).toStdString();
    case Spelling::lower: return DeviceKey::uuidText(id).toLower().toStdString();
    case Spelling::braced: return id.toString(QUuid::WithBraces).toLower().toStdString();
    case Spelling::garbage: return "not an id";
    }
    // Reached only by a value outside the enum. With no default case, a compiler can warn when a
    // spelling is added but not handled.
    return {};
}

class StoredIdentity : public StoreFileTest {
protected:
    // A generic charger with two ports, the first holding a hand-entered
    // device; saved and closed.
    void writeStore()
    {
        auto container = open();
        auto& context = container->mainContext();
        auto device = std::make_shared<DeviceRecord>(QStringLiteral("Reloj"), QString(), QString(),
                                                     DeviceCategory::smartwatch, std::nullopt);
        context.insert(device);
        auto charger = std::make_shared<ChargerRecord>(QStringLiteral("Pared"), QStringLiteral("generic"));
        context.insert(charger);
        // The order matters: syncPorts() is handed the charger's profile, so the spec is set
        // before it, and a first port has to exist before it can be given the device.
        charger->setGenericSpec(spec(2));
        charger->syncPorts(*charger->profile(), context);
        charger->ports().first()->setDeviceID(device->id());
        context.save();
        // Kept in the fixture because the tests compare against these ids after this container is
        // gone.
        m_deviceID = device->id();
        m_chargerID = charger->id();
    }

    // Gives each port 30 W and the charger their sum: 2 ports make 60 W, 3 ports make 90 W.
    static GenericChargerSpec spec(int ports)
    {
        QList<std::pair<PortType, double>> list;
        for (int i = 0; i < ports; ++i)
            list.append({PortType::usbC, 30});
        return {30.0 * ports, GenericChargerSpec::portsFrom(list), ChargerStyle::wall};
    }

    // Rewrites the ids as `charger` and `device` spell them, references included.
    void respell(Spelling charger, Spelling device)
    {
        auto db = rawConnection();
        // An id and the references to it change in separate statements, so in between the
        // references match no row. The setting holds for this connection only.
        db.exec("PRAGMA foreign_keys = OFF");
        const auto update = [&db](const char* sql, const std::string& id) {
            SQLite::Statement statement(db, sql);
            statement.bind(1, id);
            statement.exec();
        };
        // The id updates have no WHERE clause, which works because writeStore() leaves exactly one
        // charger and one device.
        update("UPDATE ChargerRecord SET id = ?", spelled(m_chargerID, charger));
        update("UPDATE PortAssignmentRecord SET charger = ?", spelled(m_chargerID, charger));
        update("UPDATE DeviceRecord SET id = ?", spelled(m_deviceID, device));
        // The condition keeps the second port, which has no device, at NULL.
        update("UPDATE PortAssignmentRecord SET deviceID = ? WHERE deviceID IS NOT NULL", spelled(m_deviceID, device));
    }

    // Returns the first column of the first row as text, so a count comes back as a string such as
    // "3".
    std::string stored(const char* sql) const
    {
        auto db = rawConnection();
        return db.execAndGet(sql).getString();
    }

    QUuid m_deviceID;
    QUuid m_chargerID;
};

struct SpellingCase {
    const char* name;
    Spelling spelling;
};

void PrintTo(const SpellingCase& c, std::ostream* os) { *os << c.name; }

class StoredIdSpelling : public StoredIdentity, public ::testing::WithParamInterface<SpellingCase> {};

TEST_P(StoredIdSpelling, IsReadAsTheOneIdAndKeptAsItWasStored)
{
    writeStore();
    const Spelling spelling = GetParam().spelling;
    respell(spelling, spelling);
    {
        // The inner scope destroys this container before the next open(), so the later checks read
        // what reached the file.
        auto container = open();
        auto& context = container->mainContext();
        const auto device = context.fetch<DeviceRecord>().first();
        EXPECT_EQ(device->id(), m_deviceID);
        // The live reading and the samples of a hand-entered device keep their one key.
        EXPECT_EQ(device->readingKey(), QStringLiteral("manual.") + DeviceKey::uuidText(m_deviceID));
        const auto charger = context.fetch<ChargerRecord>().first();
        const auto ports = charger->ports();
        ASSERT_EQ(ports.size(), 2);
        EXPECT_TRUE(RecordID::same(ports.first()->deviceID(), device->id()));
        // The port finds its charger although both sides hold the respelled id.
        EXPECT_EQ(ports.first()->charger(), charger);

        // Every kind of change is saved: a rename, another port's device and
        // estimate, a device's own change and a port added.
        charger->setName(QStringLiteral("Pasillo"));
        ports.last()->setDeviceID(device->id());
        ports.last()->setEstimatedWatts(4);
        device->setName(QStringLiteral("Reloj nuevo"));
        // Going from two ports to three makes syncPorts() add a row that has to refer to the
        // charger's respelled id.
        charger->setGenericSpec(spec(3));
        charger->syncPorts(*charger->profile(), context);
        ASSERT_NO_THROW(context.save());
    }
    auto container = open();
    auto& context = container->mainContext();
    const auto charger = context.fetch<ChargerRecord>().first();
    EXPECT_EQ(charger->name(), QStringLiteral("Pasillo"));
    const auto ports = charger->ports();
    ASSERT_EQ(ports.size(), 3);
    // Index 1 is the port that was last while there were two; the added one follows it.
    EXPECT_TRUE(RecordID::same(ports[1]->deviceID(), m_deviceID));
    EXPECT_EQ(ports[1]->estimatedWatts(), 4.0);
    EXPECT_EQ(context.fetch<DeviceRecord>().first()->name(), QStringLiteral("Reloj nuevo"));
    // The ids stay as they were stored; the new port names its charger the same way.
    EXPECT_EQ(stored("SELECT id FROM ChargerRecord"), spelled(m_chargerID, spelling));
    EXPECT_EQ(stored("SELECT id FROM DeviceRecord"), spelled(m_deviceID, spelling));
    // The count is made on the stored values: 3 stands for the two respelled ports and the added
    // one.
    EXPECT_EQ(stored("SELECT count(*) FROM PortAssignmentRecord WHERE charger IS (SELECT id FROM ChargerRecord)"), "3");
}

// The garbage spelling is left out because it cannot be read back as the original id; the next
// test covers it.
INSTANTIATE_TEST_SUITE_P(Table, StoredIdSpelling,
                         ::testing::Values(SpellingCase{"UpperCase", Spelling::upper},
                                           SpellingCase{"LowerCase", Spelling::lower},
                                           SpellingCase{"BracedLowerCase", Spelling::braced}),
                         CaseName());

TEST_F(StoredIdentity, AnUnreadableIdNamesNothingAndStaysAsItWas)
{
    writeStore();
    // The charger stays readable so that the port can be reached through it; only the device's id
    // is lost.
    respell(Spelling::upper, Spelling::garbage);
    {
        auto container = open();
        auto& context = container->mainContext();
        // A second device whose id cannot be read either.
        {
            auto db = rawConnection();
            // The table holds one row, so the SELECT copies that device once, with a different
            // unreadable id in place of its own.
            db.exec("INSERT INTO DeviceRecord SELECT 'garbage too', name, manufacturer, model, categoryRaw, sourceKey,"
                    " notes, symbolName, manualBatteryLevel, manualUpdatedAt, capacitymAh, capacityWh, maxOutputWatts,"
                    " portsDescription, createdAt, lastSeenAt FROM DeviceRecord");
        }
        const auto devices = context.fetch<DeviceRecord>();
        ASSERT_EQ(devices.size(), 2);
        EXPECT_TRUE(devices[0]->id().isNull());
        const auto port = context.fetch<ChargerRecord>().first()->ports().first();
        ASSERT_TRUE(port->deviceID());
        // The port still has a device reference, and an unreadable reference must not match a
        // device just because that device's id reads as null.
        EXPECT_FALSE(RecordID::same(port->deviceID(), devices[0]->id()));

        // Both are changed and saved: neither is given the other's id.
        for (const auto& device : devices)
            device->setName(QStringLiteral("Sin id"));
        ASSERT_NO_THROW(context.save());
    }
    // The inner ORDER BY fixes the order of the joined text, so "garbage too" comes before "not an
    // id".
    EXPECT_EQ(stored("SELECT group_concat(id, '|') FROM (SELECT id FROM DeviceRecord ORDER BY id)"),
              "garbage too|not an id");
    EXPECT_EQ(stored("SELECT count(*) FROM DeviceRecord WHERE name = 'Sin id'"), "2");
}

}  // namespace
