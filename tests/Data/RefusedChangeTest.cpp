#include "Data/AlertEventRecord.h"
#include "Data/ChargerRecord.h"
#include "Data/DeviceRecord.h"
#include "Data/PortAssignmentRecord.h"
#include "Data/StoreError.h"
#include "StoreTestSupport.h"
#include "Support/CaseName.h"
#include "Support/RefusedWrites.h"

#include <QSignalSpy>

#include <functional>
#include <ostream>

// A change the store refuses, made through saveChange(), leaves the context
// reading exactly as before it: no record, value, deletion or flag of it is
// left for a later save to write. What is changed or saved inside a change is
// part of it, written or undone with it and never before.

namespace {

// Everything the context shows, read through it (unsaved work included).
struct ContextPicture {
    QList<DeviceRecordValues> devices;
    QList<ChargerRecordValues> chargers;
    QList<PortAssignmentRecordValues> ports;
    QList<AlertEventRecordValues> alerts;
    qsizetype samples = 0;
    qsizetype unreadAlerts = 0;

    bool operator==(const ContextPicture&) const = default;
};

template <typename R>
auto valuesOf(const QList<std::shared_ptr<R>>& records)
{
    QList<std::decay_t<decltype(records.first()->values())>> values;
    for (const auto& record : records)
        values.append(record->values());
    return values;
}

ContextPicture pictureOf(StoreContext& context)
{
    return {valuesOf(context.fetch<DeviceRecord>()),
            valuesOf(context.fetch<ChargerRecord>()),
            valuesOf(context.fetch<PortAssignmentRecord>()),
            valuesOf(context.fetch<AlertEventRecord>()),
            context.fetchCount<SampleRecord>(),
            context.fetchCount<AlertEventRecord>(AlertEventPredicate::unread())};
}

void PrintTo(const ContextPicture& picture, std::ostream* os)
{
    *os << picture.devices.size() << " devices, " << picture.chargers.size() << " chargers, " << picture.ports.size()
        << " ports, " << picture.alerts.size() << " alerts (" << picture.unreadAlerts << " unread), " << picture.samples
        << " samples";
}

AlertTrigger alert(qint64 msecs)
{
    return {AlertKind::highPower, QStringLiteral("usb.1"), QStringLiteral("iPhone"),
            QStringLiteral("iPhone supera el umbral"), timestampFromMSecs(msecs)};
}

class RefusedChangeTest : public OpenStoreFileTest {
protected:
    void SetUp() override
    {
        OpenStoreFileTest::SetUp();
        first = std::make_shared<DeviceRecord>(QStringLiteral("iPhone"), QStringLiteral("Apple"), QString(),
                                               DeviceCategory::smartphone, QStringLiteral("usb.1"));
        second = std::make_shared<DeviceRecord>(QStringLiteral("Auriculares"), QString(), QString(),
                                                DeviceCategory::other, std::nullopt);
        charger = std::make_shared<ChargerRecord>(QStringLiteral("Escritorio"), QStringLiteral("anker.a2683"));
        context().insert(first);
        context().insert(second);
        context().insert(charger);
        charger->syncPorts(*charger->profile(), context());
        charger->assignment(QStringLiteral("C1"))->setDeviceID(first->id());
        charger->assignment(QStringLiteral("C1"))->setEstimatedWatts(12);
        for (qint64 t : {1000, 2000, 3000})
            context().insert(std::make_shared<SampleRecord>(makeSample(t, QStringLiteral("usb.1"))));
        for (qint64 t : {1000, 2000, 3000})
            context().insert(std::make_shared<AlertEventRecord>(alert(t)));
        context().save();
        context().fetch<AlertEventRecord>()[0]->setIsRead(true);
        context().save();
    }

    void refuse(const char* table, const char* write) const { refuseWrites(storePath(), table, write); }

    std::shared_ptr<DeviceRecord> first;
    std::shared_ptr<DeviceRecord> second;
    std::shared_ptr<ChargerRecord> charger;
};

struct RefusedCase {
    const char* name;
    const char* table;
    const char* write;  // the kind of write a trigger refuses; null: the change itself throws
    std::function<void(StoreContext&)> change;
};

class RefusedChanges : public RefusedChangeTest, public ::testing::WithParamInterface<RefusedCase> {};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

TEST_P(RefusedChanges, LeaveTheContextReadingAsBeforeAndNothingPending)
{
    const RefusedCase& c = GetParam();
    // Objects alive through the change are the ones undone.
    [[maybe_unused]] const auto devices = context().fetch<DeviceRecord>();
    [[maybe_unused]] const auto alerts = context().fetch<AlertEventRecord>();
    const ContextPicture before = pictureOf(context());
    const qint64 rowsBefore = countRows(c.table);
    if (c.write)
        refuse(c.table, c.write);

    EXPECT_ANY_THROW(context().saveChange([&] { c.change(context()); }));

    EXPECT_FALSE(context().hasChanges());
    EXPECT_EQ(pictureOf(context()), before);
    EXPECT_EQ(countRows(c.table), rowsBefore);
    // Nothing is left for the next save to write.
    rawConnection().exec(std::string("DROP TRIGGER IF EXISTS refuse_") + (c.write ? c.write : "") + "_" + c.table);
    context().save();
    reopen();
    EXPECT_EQ(pictureOf(context()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Store, RefusedChanges,
    ::testing::Values(
        RefusedCase{"insert_a_device", "DeviceRecord", "INSERT",
                    [](StoreContext& context) {
                        context.insert(std::make_shared<DeviceRecord>(QStringLiteral("iPad"), QString(), QString(),
                                                                      DeviceCategory::tablet, std::nullopt));
                    }},
        RefusedCase{
            "rename_a_device", "DeviceRecord", "UPDATE",
            [](StoreContext& context) { context.fetch<DeviceRecord>()[0]->setName(QStringLiteral("Otro nombre")); }},
        RefusedCase{"delete_a_device_freeing_its_port", "DeviceRecord", "DELETE",
                    [](StoreContext& context) {
                        for (const auto& port : context.fetch<PortAssignmentRecord>())
                            port->setDeviceID(std::nullopt);
                        context.deleteRecord(context.fetch<DeviceRecord>()[0]);
                    }},
        RefusedCase{"delete_a_charger_with_its_ports", "ChargerRecord", "DELETE",
                    [](StoreContext& context) { context.deleteRecord(context.fetch<ChargerRecord>()[0]); }},
        RefusedCase{"add_a_charger_with_its_ports", "PortAssignmentRecord", "INSERT",
                    [](StoreContext& context) {
                        auto added = std::make_shared<ChargerRecord>(QStringLiteral("Pared"),
                                                                     QStringLiteral("apple.usbc.35.dual"));
                        context.insert(added);
                        added->syncPorts(*added->profile(), context);
                    }},
        RefusedCase{"purge_old_samples", "SampleRecord", "DELETE",
                    [](StoreContext& context) {
                        // Sample objects alive through the purge are marked deleted, then not.
                        [[maybe_unused]] const auto alive = context.fetch<SampleRecord>();
                        context.deleteAll<SampleRecord>(SamplePredicate::olderThan(timestampFromMSecs(2500)));
                    }},
        RefusedCase{"mark_one_alert_read", "AlertEventRecord", "UPDATE",
                    [](StoreContext& context) { context.fetch<AlertEventRecord>().last()->setIsRead(true); }},
        RefusedCase{"mark_every_alert_read", "AlertEventRecord", "UPDATE",
                    [](StoreContext& context) { context.markAllAlertEventsRead(); }},
        RefusedCase{"clear_the_alert_log", "AlertEventRecord", "DELETE",
                    [](StoreContext& context) { context.deleteAll<AlertEventRecord>(); }},
        RefusedCase{"a_change_that_fails_halfway", "DeviceRecord", nullptr,
                    [](StoreContext& context) {
                        context.fetch<DeviceRecord>()[0]->setName(QStringLiteral("Otro nombre"));
                        context.insert(std::make_shared<SampleRecord>(makeSample(9000, QStringLiteral("usb.1"))));
                        throw StoreError(QStringLiteral("no se pudo leer"));
                    }}),
    CaseName());

TEST_F(RefusedChangeTest, RowsReadDuringARefusedMarkAllReadKeepTheirStoredValue)
{
    // No alert object lives before the change: the rows are first read while
    // the whole log reads as read.
    QList<std::shared_ptr<AlertEventRecord>> readMeanwhile;
    refuse("AlertEventRecord", "UPDATE");

    EXPECT_ANY_THROW(context().saveChange([&] {
        context().markAllAlertEventsRead();
        readMeanwhile = context().fetch<AlertEventRecord>();
    }));

    ASSERT_EQ(readMeanwhile.size(), 3);
    EXPECT_EQ(std::count_if(readMeanwhile.cbegin(), readMeanwhile.cend(), [](const auto& e) { return e->isRead(); }),
              1);
    EXPECT_EQ(context().fetchCount<AlertEventRecord>(AlertEventPredicate::unread()), 2);
}

TEST_F(RefusedChangeTest, TheObjectsOfAnUndoneChangeAreTheOnesHandedOutBefore)
{
    const auto alerts = context().fetch<AlertEventRecord>();
    const auto ports = charger->ports();
    refuse("ChargerRecord", "DELETE");

    EXPECT_ANY_THROW(context().saveChange([&] {
        context().deleteAll<AlertEventRecord>();
        context().deleteRecord(charger);
    }));

    EXPECT_FALSE(charger->isDeleted());
    EXPECT_EQ(context().fetch<ChargerRecord>(), QList{charger});
    EXPECT_EQ(charger->ports(), ports);
    EXPECT_EQ(context().fetch<AlertEventRecord>(), alerts);
}

TEST_F(RefusedChangeTest, AnInsertedRecordLeavesTheContextAndCanBeInsertedAgain)
{
    const auto added = std::make_shared<DeviceRecord>(QStringLiteral("iPad"), QString(), QString(),
                                                      DeviceCategory::tablet, std::nullopt);
    refuse("DeviceRecord", "INSERT");

    EXPECT_ANY_THROW(context().saveChange([&] { context().insert(added); }));
    EXPECT_EQ(added->context(), nullptr);

    rawConnection().exec("DROP TRIGGER refuse_INSERT_DeviceRecord");
    context().saveChange([&] { context().insert(added); });
    EXPECT_EQ(countRows("DeviceRecord"), 3);
}

TEST_F(RefusedChangeTest, WorkPendingBeforeTheChangeStaysAndIsSavedLater)
{
    context().insert(std::make_shared<SampleRecord>(makeSample(5000, QStringLiteral("usb.1"))));
    refuse("DeviceRecord", "UPDATE");

    EXPECT_ANY_THROW(context().saveChange([&] { first->setName(QStringLiteral("Otro nombre")); }));

    EXPECT_TRUE(context().hasChanges());
    EXPECT_EQ(first->name(), QStringLiteral("iPhone"));
    context().save();
    EXPECT_EQ(countRows("SampleRecord"), 4);
    EXPECT_EQ(rawConnection().execAndGet("SELECT name FROM DeviceRecord WHERE rowid = 1").getString(), "iPhone");
}

TEST_F(RefusedChangeTest, AChangeMadeInsideAnotherIsUndoneWithIt)
{
    refuse("ChargerRecord", "UPDATE");

    EXPECT_ANY_THROW(context().saveChange([&] {
        context().saveChange([&] { first->setName(QStringLiteral("Otro nombre")); });
        charger->setName(QStringLiteral("Mesa"));
    }));

    EXPECT_EQ(first->name(), QStringLiteral("iPhone"));
    EXPECT_EQ(charger->name(), QStringLiteral("Escritorio"));
    EXPECT_FALSE(context().hasChanges());
    EXPECT_EQ(rawConnection().execAndGet("SELECT name FROM DeviceRecord WHERE rowid = 1").getString(), "iPhone");
}

struct InnerCase {
    const char* name;
    // Renames the device `first` to "Otro nombre" inside the outer change.
    std::function<void(StoreContext&, DeviceRecord&)> renameInside;
};

void PrintTo(const InnerCase& c, std::ostream* os) { *os << c.name; }

class InsideAChange : public RefusedChangeTest, public ::testing::WithParamInterface<InnerCase> {
protected:
    std::string storedDeviceName() const
    {
        return rawConnection().execAndGet("SELECT name FROM DeviceRecord WHERE rowid = 1").getString();
    }
    std::string storedChargerName() const
    {
        return rawConnection().execAndGet("SELECT name FROM ChargerRecord").getString();
    }
};

TEST_P(InsideAChange, NothingIsWrittenBeforeTheWholeChangeIsSaved)
{
    context().saveChange([&] {
        GetParam().renameInside(context(), *first);
        EXPECT_EQ(storedDeviceName(), "iPhone");
        EXPECT_TRUE(context().hasChanges());
        charger->setName(QStringLiteral("Mesa"));
    });

    EXPECT_FALSE(context().hasChanges());
    EXPECT_EQ(storedDeviceName(), "Otro nombre");
    EXPECT_EQ(storedChargerName(), "Mesa");
}

TEST_P(InsideAChange, NothingIsLeftWrittenOrPendingWhenTheWholeChangeIsUndone)
{
    EXPECT_THROW(context().saveChange([&] {
        GetParam().renameInside(context(), *first);
        charger->setName(QStringLiteral("Mesa"));
        throw StoreError(QStringLiteral("no se pudo leer"));
    }),
                 StoreError);

    EXPECT_FALSE(context().hasChanges());
    EXPECT_EQ(first->name(), QStringLiteral("iPhone"));
    EXPECT_EQ(charger->name(), QStringLiteral("Escritorio"));
    EXPECT_EQ(storedDeviceName(), "iPhone");
    EXPECT_EQ(storedChargerName(), "Escritorio");
}

INSTANTIATE_TEST_SUITE_P(Inner, InsideAChange,
                         ::testing::Values(InnerCase{"a change made inside",
                                                     [](StoreContext& context, DeviceRecord& device) {
                                                         context.saveChange(
                                                             [&] { device.setName(QStringLiteral("Otro nombre")); });
                                                     }},
                                           InnerCase{"a save called inside",
                                                     [](StoreContext& context, DeviceRecord& device) {
                                                         device.setName(QStringLiteral("Otro nombre"));
                                                         context.save();
                                                     }}),
                         CaseName());

TEST_F(RefusedChangeTest, UndoingAnnouncesEachKindOfRecordItPutBack)
{
    refuse("PortAssignmentRecord", "UPDATE");
    QSignalSpy changed(&context(), &StoreContext::changed);

    EXPECT_ANY_THROW(context().saveChange([&] {
        first->setName(QStringLiteral("Otro nombre"));
        charger->assignment(QStringLiteral("C2"))->setDeviceID(second->id());
    }));

    // Two while changing, then one for each kind put back.
    QList<RecordType> announced;
    for (const auto& arguments : changed)
        announced.append(arguments.at(0).value<RecordType>());
    EXPECT_EQ(announced,
              (QList{RecordType::device, RecordType::portAssignment, RecordType::device, RecordType::portAssignment}));
}

}  // namespace
