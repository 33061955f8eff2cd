/*
 * Exercises the store context as the one place where records are inserted, changed, deleted and
 * read. Pending changes have to show in its own reads at once, reach the file with save(), and
 * survive a save that fails. The tests compare the context with the file through raw connections,
 * and reopen the store when they need records rebuilt from rows. Links between records, the change
 * signal and the live query that depends on it are covered too.
 */
#include "Data/AlertEventRecord.h"
#include "Data/ChargerRecord.h"
#include "Data/DeviceRecord.h"
#include "Data/LiveQuery.h"
#include "Data/PortAssignmentRecord.h"
#include "Data/StoreError.h"
#include "StoreTestSupport.h"
#include "Support/ManualClock.h"

#include <QSignalSpy>

namespace {

// Without a source key the device counts as manual for the filter used further down.
std::shared_ptr<DeviceRecord> makeDevice(const QString& name, std::optional<QString> sourceKey = std::nullopt)
{
    return std::make_shared<DeviceRecord>(name, QStringLiteral("Apple"), QString(), DeviceCategory::smartphone,
                                          std::move(sourceKey));
}

QStringList namesOf(const QList<std::shared_ptr<DeviceRecord>>& devices)
{
    QStringList names;
    for (const auto& device : devices)
        names.append(device->name());
    return names;
}

}  // namespace

class StoreContextTest : public OpenStoreFileTest {};

TEST_F(StoreContextTest, UnsavedInsertsAreFetchedAndSavedOnce)
{
    EXPECT_FALSE(context().hasChanges());
    auto device = makeDevice(QStringLiteral("iPhone"));
    context().insert(device);
    EXPECT_TRUE(context().hasChanges());
    EXPECT_EQ(device->context(), &context());
    // value(0) gives null on an empty list, so a missing record fails the comparison instead of
    // stopping the run.
    EXPECT_EQ(context().fetch<DeviceRecord>().value(0), device);
    EXPECT_EQ(countRows("DeviceRecord"), 0);

    context().save();
    EXPECT_FALSE(context().hasChanges());
    EXPECT_GT(device->rowID(), 0);
    EXPECT_EQ(countRows("DeviceRecord"), 1);
    context().insert(device);  // already here: nothing happens
    EXPECT_FALSE(context().hasChanges());
}

// Both results are held at the same time, so the second fetch has to find the living object rather
// than build another from the row. Reopening first rules out the record that was inserted.
TEST_F(StoreContextTest, TheSameRowIsTheSameObjectWhileItLives)
{
    context().insert(makeDevice(QStringLiteral("iPhone")));
    context().save();
    reopen();
    const auto first = context().fetch<DeviceRecord>().value(0);
    const auto second = context().fetch<DeviceRecord>().value(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
}

TEST_F(StoreContextTest, AssignmentsSignalAndSaveEvenAfterTheRecordIsDropped)
{
    context().insert(makeDevice(QStringLiteral("iPhone")));
    context().save();
    QSignalSpy spy(&context(), &StoreContext::changed);
    {
        // This is the test's one reference to the record, and it ends with the block while the new
        // name is still unsaved. The context has to keep the change by itself until the save.
        auto device = context().fetch<DeviceRecord>().value(0);
        device->setName(QStringLiteral("iPhone de Ana"));
        device->setName(QStringLiteral("iPhone de Ana"));  // an equal value notifies too
        // Observers that re-read on the signal see the new value.
        EXPECT_EQ(spy.count(), 2);
        EXPECT_EQ(spy.at(0).at(0).value<RecordType>(), RecordType::device);
    }
    EXPECT_TRUE(context().hasChanges());
    EXPECT_EQ(context().fetch<DeviceRecord>().value(0)->name(), QStringLiteral("iPhone de Ana"));
    context().save();
    // Reopening proves that the name came from the file.
    reopen();
    EXPECT_EQ(context().fetch<DeviceRecord>().value(0)->name(), QStringLiteral("iPhone de Ana"));
}

TEST_F(StoreContextTest, PredicatesAndSortsSeeUnsavedValues)
{
    // The records take createdAt from the clock they are given, so the Mac is one second younger
    // than the watch whatever the real time is. The iPad gets no manual clock and is expected to
    // be the newest.
    const ManualClock early(timestampFromMSecs(1000));
    const ManualClock late(timestampFromMSecs(2000));
    auto mac = std::make_shared<DeviceRecord>(QStringLiteral("Mac"), QString(), QString(), DeviceCategory::computer,
                                              QStringLiteral("mac.internal"), late);
    auto watch = std::make_shared<DeviceRecord>(QStringLiteral("Reloj"), QString(), QString(),
                                                DeviceCategory::smartwatch, std::nullopt, early);
    context().insert(mac);
    context().insert(watch);
    context().save();
    auto pad = makeDevice(QStringLiteral("iPad"));
    context().insert(pad);

    const auto manualOnly = [](const DeviceRecord& d) { return !d.sourceKey(); };
    EXPECT_EQ(namesOf(context().fetch<DeviceRecord>({manualOnly, {}})), (QStringList{"Reloj", "iPad"}));
    EXPECT_EQ(context().fetchCount<DeviceRecord>(manualOnly), 2);
    // Names compare by character code, so capitals come before lower case: "Mac", "Reloj", "iPad".
    EXPECT_EQ(namesOf(context().fetch<DeviceRecord>({{}, sortedBy<DeviceRecord>(&DeviceRecord::name)})),
              (QStringList{"Mac", "Reloj", "iPad"}));
    EXPECT_EQ(namesOf(context().fetch<DeviceRecord>(
                  {{}, sortedBy<DeviceRecord>(&DeviceRecord::createdAt, SortOrder::reverse)})),
              (QStringList{"iPad", "Mac", "Reloj"}));

    watch->setSourceKey(QStringLiteral("bt.1"));  // unsaved: the filter already sees it
    EXPECT_EQ(namesOf(context().fetch<DeviceRecord>({manualOnly, {}})), (QStringList{"iPad"}));
    // An empty source key never equals a string, so devices without one drop out here and just the
    // Mac is left.
    const auto linkedTo = [](const DeviceRecord& d) { return d.sourceKey() == QStringLiteral("mac.internal"); };
    EXPECT_EQ(context().fetchCount<DeviceRecord>(linkedTo), 1);
}

// Follows the cascade at both levels: in the context before any save, and in the database when a
// row is deleted behind the context's back.
TEST_F(StoreContextTest, DeletingAChargerTakesItsAssignmentsAlong)
{
    auto device = makeDevice(QStringLiteral("iPhone"));
    auto kept = std::make_shared<ChargerRecord>(QStringLiteral("Otro"), QStringLiteral("apple-20w"));
    auto charger = std::make_shared<ChargerRecord>(QStringLiteral("Escritorio"), QStringLiteral("generic"));
    context().insert(device);
    context().insert(kept);
    context().insert(charger);
    for (const char* id : {"C1", "C2"}) {
        auto port = std::make_shared<PortAssignmentRecord>(QString::fromLatin1(id));
        context().insert(port);
        // The charger is assigned once the port is in the context, so the link is itself a change
        // to a record the context holds.
        port->setCharger(charger);
        port->setDeviceID(device->id());
    }
    // Uses the port name C1 a second time, under another charger. It has to survive, which shows
    // that the cascade follows the charger and not the port name.
    auto other = std::make_shared<PortAssignmentRecord>(QStringLiteral("C1"));
    context().insert(other);
    other->setCharger(kept);
    context().save();

    reopen();
    auto stored = context().chargerWithID(charger->id());
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->ports().size(), 2);
    EXPECT_EQ(stored->ports().at(0)->portID(), QStringLiteral("C1"));
    EXPECT_EQ(stored->ports().at(0)->charger(), stored);
    EXPECT_EQ(stored->assignment(QStringLiteral("C2"))->deviceID(), device->id());
    // Port names are matched with their case: "c2" finds nothing although "C2" exists.
    EXPECT_FALSE(stored->assignment(QStringLiteral("c2")));

    context().deleteRecord(stored);
    EXPECT_TRUE(stored->isDeleted());
    // Of three assignments, the two of the deleted charger are gone.
    EXPECT_EQ(context().fetchCount<PortAssignmentRecord>(), 1);  // before the save already
    context().save();
    EXPECT_EQ(countRows("ChargerRecord"), 1);
    EXPECT_EQ(countRows("PortAssignmentRecord"), 1);

    // The store cascades by itself as well, e.g. for a charger deleted elsewhere.
    {
        auto db = rawConnection();
        // SQLite leaves foreign keys off for each new connection unless told otherwise, and
        // without this line the delete below would not cascade.
        db.exec("PRAGMA foreign_keys = ON");
        db.exec("DELETE FROM ChargerRecord");
    }
    EXPECT_EQ(countRows("PortAssignmentRecord"), 0);
}

// An assignment refers to its device by id alone, so deleting the device neither removes the
// assignment nor clears the id. Code that looks the device up has to expect that it finds none.
TEST_F(StoreContextTest, DeletingADeviceLeavesAssignmentsThatNameIt)
{
    auto device = makeDevice(QStringLiteral("iPhone"));
    auto charger = std::make_shared<ChargerRecord>(QStringLiteral("Escritorio"), QStringLiteral("generic"));
    auto port = std::make_shared<PortAssignmentRecord>(QStringLiteral("C1"));
    context().insert(device);
    context().insert(charger);
    context().insert(port);
    port->setCharger(charger);
    port->setDeviceID(device->id());
    context().save();

    context().deleteRecord(device);
    context().save();
    reopen();
    EXPECT_EQ(context().fetchCount<DeviceRecord>(), 0);
    EXPECT_EQ(context().fetch<PortAssignmentRecord>().value(0)->deviceID(), device->id());
}

// The charger is never inserted explicitly. Setting it on a port that is in a context brings it
// in, so the save writes both and the port does not point at a charger without a row.
TEST_F(StoreContextTest, AChargerSetOnAnAssignmentJoinsItsContext)
{
    auto charger = std::make_shared<ChargerRecord>(QStringLiteral("Nuevo"), QStringLiteral("generic"));
    auto port = std::make_shared<PortAssignmentRecord>(QStringLiteral("A1"));
    context().insert(port);
    port->setCharger(charger);
    EXPECT_EQ(charger->context(), &context());
    EXPECT_NO_THROW(context().save());
    EXPECT_EQ(countRows("ChargerRecord"), 1);
}

TEST_F(StoreContextTest, DeleteAllRemovesMatchingRecordsOfOneType)
{
    for (int i = 0; i < 3; ++i) {
        auto alert = std::make_shared<AlertEventRecord>(AlertTrigger{AlertKind::lowBattery, QStringLiteral("k"),
                                                                     QStringLiteral("n"), QStringLiteral("m"),
                                                                     timestampFromMSecs(i)});
        context().insert(alert);
        // One of three events is marked read, so the filtered delete below removes two and leaves
        // one for the unfiltered delete.
        if (i == 0)
            alert->setIsRead(true);
    }
    context().insert(std::make_shared<SampleRecord>(makeSample(1, QStringLiteral("k"))));
    context().save();

    const auto unread = AlertEventPredicate::unread();
    EXPECT_EQ(context().fetchCount<AlertEventRecord>(unread), 2);
    context().deleteAll<AlertEventRecord>(unread);
    EXPECT_EQ(context().fetchCount<AlertEventRecord>(), 1);
    context().deleteAll<AlertEventRecord>();
    context().deleteAll<SampleRecord>();
    EXPECT_EQ(context().fetchCount<SampleRecord>(), 0);
    context().save();
    EXPECT_EQ(countRows("AlertEventRecord"), 0);
    EXPECT_EQ(countRows("SampleRecord"), 0);
}

TEST_F(StoreContextTest, SampleDeletesBeforeTheSaveAreSeenByReadsAndCounts)
{
    for (int i = 0; i < 5; ++i)
        context().insert(std::make_shared<SampleRecord>(makeSample(i * 1000, QStringLiteral("k"))));
    context().save();
    SamplePredicate atFourSeconds;
    // Both bounds are inclusive, so setting them to the same moment selects exactly the sample at
    // 4000 ms.
    atFourSeconds.notBefore = atFourSeconds.notAfter = timestampFromMSecs(4000);
    auto single = context().fetch<SampleRecord>({atFourSeconds, true});
    ASSERT_EQ(single.size(), 1);
    context().deleteRecord(single.first());
    // Takes the samples at 0 and 1000 ms. The bound itself is excluded, so the one at 2000 ms
    // stays.
    context().deleteAll<SampleRecord>(SamplePredicate::olderThan(timestampFromMSecs(2000)));
    context().insert(std::make_shared<SampleRecord>(makeSample(500, QStringLiteral("k"))));  // after the delete: kept

    const FetchDescriptor<SampleRecord> everySample{SamplePredicate(), true};
    // The sample at 500 ms was inserted last but is expected first, so these reads are ordered by
    // time and merge unsaved samples into their place.
    const auto expectTimes = [&](const QList<qint64>& expected) {
        QList<qint64> times;
        for (const auto& sample : context().fetchSampleValues(everySample))
            times.append(toMSecs(sample.timestamp));
        EXPECT_EQ(times, expected);
        EXPECT_EQ(context().fetchCount<SampleRecord>(), expected.size());
    };
    expectTimes({500, 2000, 3000});
    // The sample at 500 ms also matches the earlier range delete. The save must not let that
    // delete reach it, or two rows would be left instead of three.
    context().save();
    expectTimes({500, 2000, 3000});
    EXPECT_EQ(countRows("SampleRecord"), 3);
}

// Combines a rename, a sample and a new device in one save, and has the file refuse just the
// sample. Any of the other two found in the file afterwards would mean a partial write.
TEST_F(StoreContextTest, AFailedSaveChangesNothingAndKeepsTheChanges)
{
    auto device = makeDevice(QStringLiteral("iPhone"));
    context().insert(device);
    context().save();
    device->setName(QStringLiteral("Nuevo nombre"));
    context().insert(std::make_shared<SampleRecord>(makeSample(1, QStringLiteral("k"))));
    context().insert(makeDevice(QStringLiteral("iPad")));
    {
        auto db = rawConnection();
        db.exec("CREATE TRIGGER refuse BEFORE INSERT ON SampleRecord BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
    }
    // Caught by hand instead of with EXPECT_THROW, because the message shown to the user is
    // checked too.
    try {
        context().save();
        FAIL() << "the save went through";
    } catch (const StoreError& error) {
        EXPECT_TRUE(error.text().contains(QStringLiteral("el almacén de datos rechazó el cambio")))
            << error.text().toStdString();
    }
    EXPECT_TRUE(context().hasChanges());
    // The file still has one device with its old name, while the context goes on counting two
    // devices and one sample.
    EXPECT_EQ(countRows("DeviceRecord"), 1);
    EXPECT_EQ(rawConnection().execAndGet("SELECT name FROM DeviceRecord").getString(), "iPhone");
    EXPECT_EQ(context().fetchCount<DeviceRecord>(), 2);
    EXPECT_EQ(context().fetchCount<SampleRecord>(), 1);

    rawConnection().exec("DROP TRIGGER refuse");
    // The same pending changes are written now that the trigger is gone, without being made again.
    context().save();
    EXPECT_FALSE(context().hasChanges());
    EXPECT_EQ(countRows("DeviceRecord"), 2);
    EXPECT_EQ(countRows("SampleRecord"), 1);
    EXPECT_EQ(rawConnection().execAndGet("SELECT name FROM DeviceRecord WHERE rowid = 1").getString(), "Nuevo nombre");
}

TEST_F(StoreContextTest, TextFromRecordsNeverBecomesQueryText)
{
    // Pasted into a statement, this text would end the string literal early and run a second
    // command. It is used as a stored value, as a filter of a read and as a filter of a delete, so
    // each of those has to bind it.
    const QString hostile = QStringLiteral("x'); DROP TABLE SampleRecord; --");
    context().insert(std::make_shared<SampleRecord>(makeSample(1, hostile)));
    context().insert(makeDevice(hostile, hostile));
    context().save();
    const auto found = context().fetchSampleValues(
        {SamplePredicate::inRange({timestampFromMSecs(0), timestampFromMSecs(5)}, hostile), true});
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().deviceKey, hostile);
    context().deleteAll<SampleRecord>(SamplePredicate{std::nullopt, std::nullopt, std::nullopt, hostile});
    context().save();
    // The count also shows that the table still exists, since the query would fail without it.
    EXPECT_EQ(countRows("SampleRecord"), 0);
    EXPECT_EQ(countRows("DeviceRecord"), 1);
}

// The query signals on each change of its type, even when nobody has read the results since the
// last one, and fetches on demand: after two inserts the first read already has both devices in
// order.
TEST_F(StoreContextTest, LiveQueryGoesStaleOnChangesOfItsType)
{
    LiveQuery<DeviceRecord> query(context(), {{}, sortedBy<DeviceRecord>(&DeviceRecord::name)});
    QSignalSpy spy(&query, &LiveQuerySignals::resultsChanged);
    EXPECT_TRUE(query.results().value->isEmpty());

    auto device = makeDevice(QStringLiteral("b"));
    context().insert(device);
    EXPECT_EQ(spy.count(), 1);
    context().insert(makeDevice(QStringLiteral("a")));
    EXPECT_EQ(namesOf(*query.results().value), (QStringList{"a", "b"}));

    context().insert(std::make_shared<SampleRecord>(makeSample(1, QStringLiteral("k"))));
    EXPECT_EQ(spy.count(), 2);  // samples do not concern it
    // "0" sorts before "a", so the rename has to move the device to the front and not just change
    // its text.
    device->setName(QStringLiteral("0"));
    EXPECT_EQ(spy.count(), 3);
    EXPECT_EQ(namesOf(*query.results().value), (QStringList{"0", "a"}));
    context().deleteRecord(device);
    EXPECT_EQ(namesOf(*query.results().value), (QStringList{"a"}));
}
