/*
 * Checks that unsaved changes to alert events already show in counts and fetches made through the
 * context, while the rows stay as they were until the save. Tests usually store events with known
 * minutes and flags, change them one by one or in bulk, and compare the context's answers with the
 * rows seen over a separate raw connection. Several then reopen the store, so that the file and
 * not a record in memory has to give the answer. The order of unsaved changes matters throughout:
 * a bulk change covers the events present when it is made and none inserted later.
 */
#include "Data/AlertEventRecord.h"
#include "Data/ChargerRecord.h"
#include "Data/DeviceRecord.h"
#include "Data/LiveQuery.h"
#include "Data/PortAssignmentRecord.h"
#include "Data/StoreError.h"
#include "StoreTestSupport.h"

#include "Support/CaseName.h"

#include <QSignalSpy>

#include <functional>

// The alert log in the store context: whole-log changes, counts and limited
// newest-first reads, before and after the save, on a real store file.

namespace {

// The minute becomes the timestamp, so minute 5 is stored as 300'000 ms. The flag is set before
// the event enters a context, so it is part of the insert and not a separate change.
std::shared_ptr<AlertEventRecord> makeEvent(qint64 minute, bool read = false, const QString& message = QString())
{
    auto event = std::make_shared<AlertEventRecord>(AlertTrigger{AlertKind::highPower, QStringLiteral("usb.1"),
                                                                 QStringLiteral("iPhone"), message,
                                                                 timestampFromMSecs(minute * 60'000)});
    event->setIsRead(read);
    return event;
}

QStringList messagesOf(const QList<std::shared_ptr<AlertEventRecord>>& events)
{
    QStringList messages;
    for (const auto& event : events)
        messages.append(event->message());
    return messages;
}

// Undoes the scaling of makeEvent: 300'000 ms gives 5 again. Tests can then compare short lists of
// minutes instead of whole records.
QList<qint64> minutesOf(const QList<std::shared_ptr<AlertEventRecord>>& events)
{
    QList<qint64> minutes;
    for (const auto& event : events)
        minutes.append(toMSecs(event->timestamp()) / 60'000);
    return minutes;
}

// The false leaves the events in stored order, which is what lets tests address them by index:
// after storeEvents, element 2 is the event of minute 2.
FetchDescriptor<AlertEventRecord> everyEvent() { return {{}, false, std::nullopt}; }
// A limit of nullopt returns every match, while 0 is a real limit and returns none.
FetchDescriptor<AlertEventRecord> newest(AlertEventPredicate predicate, std::optional<qsizetype> limit)
{
    return {predicate, true, limit};
}

// The event stamped at `minute`, read through the context.
std::shared_ptr<AlertEventRecord> eventAt(StoreContext& context, qint64 minute)
{
    // Takes the first match and gives null when no event has that minute. The cases below
    // dereference the result directly, so they may only name minutes that storeEvents created and
    // that are still present.
    for (const auto& event : context.fetch<AlertEventRecord>(everyEvent())) {
        if (toMSecs(event->timestamp()) == minute * 60'000)
            return event;
    }
    return nullptr;
}

// The predicate holds the wanted value of the read flag, so false selects the unread events.
constexpr auto unreadOnly = AlertEventPredicate{false};
constexpr auto readOnly = AlertEventPredicate{true};

}  // namespace

// Gives the alert tests a log with a known split. Even minutes are read, so storing n events
// leaves n / 2 unread, rounded down: 3 of 6, 5 of 10.
class AlertLogStoreTest : public OpenStoreFileTest {
protected:
    // Events at minutes 0 … count-1, saved; those at even minutes are read.
    void storeEvents(int count)
    {
        for (int minute = 0; minute < count; ++minute)
            context().insert(makeEvent(minute, minute % 2 == 0, QString::number(minute)));
        context().save();
    }
    // Looks at the file over a connection of its own, so it sees what was committed and nothing
    // that is pending in the context. The condition is pasted into the statement and has to be
    // valid SQL.
    long long rowsWhere(const char* condition) const
    {
        return rawConnection()
            .execAndGet(std::string("SELECT count(*) FROM AlertEventRecord WHERE ") + condition)
            .getInt64();
    }
};

// Covers the three kinds of event a bulk mark has to treat differently: stored ones already handed
// out, an unsaved one, and one inserted afterwards.
TEST_F(AlertLogStoreTest, MarkingAllReadIsOneChangeWrittenByTheSave)
{
    storeEvents(6);  // unread: minutes 1, 3, 5
    // Holding these records keeps them alive, so the bulk change has to update objects the caller
    // already owns and not just later reads.
    const auto handedOut = context().fetch<AlertEventRecord>(everyEvent());
    auto unsaved = makeEvent(6);
    context().insert(unsaved);
    // Created after the insert, so that the insert's own announcement is not counted.
    QSignalSpy spy(&context(), &StoreContext::changed);

    context().markAllAlertEventsRead();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<RecordType>(), RecordType::alertEvent);
    EXPECT_TRUE(std::all_of(handedOut.cbegin(), handedOut.cend(), [](const auto& e) { return e->isRead(); }));
    EXPECT_TRUE(unsaved->isRead());
    EXPECT_EQ(context().fetchCount<AlertEventRecord>(unreadOnly), 0);
    EXPECT_EQ(context().fetchCount<AlertEventRecord>(), 7);
    EXPECT_TRUE(context().hasChanges());
    EXPECT_EQ(rowsWhere("isRead = 0"), 3);  // not written yet

    // An event raised after the change stays unread, before and after the save.
    context().insert(makeEvent(7));
    EXPECT_EQ(context().fetchCount<AlertEventRecord>(unreadOnly), 1);
    context().save();
    EXPECT_FALSE(context().hasChanges());
    // The row left unread is minute 7. The save has to write the mark to the stored rows without
    // letting it reach the event inserted after it; the other seven, six stored and one unsaved,
    // end up read.
    EXPECT_EQ(rowsWhere("isRead = 0"), 1);
    EXPECT_EQ(rowsWhere("isRead = 1"), 7);
    reopen();
    EXPECT_EQ(minutesOf(context().fetch<AlertEventRecord>(newest(unreadOnly, 5))), (QList<qint64>{7}));
}

// The file still says unread for minutes 1 and 3 when these rows are loaded. The context has to
// apply the pending mark to records it creates after the mark was made, and also to the unread
// filter, or the last fetch would find two events.
TEST_F(AlertLogStoreTest, RowsFirstReadAfterMarkingAllReadAreRead)
{
    storeEvents(4);
    reopen();  // no record of the log in memory
    context().markAllAlertEventsRead();
    const auto events = context().fetch<AlertEventRecord>(everyEvent());
    ASSERT_EQ(events.size(), 4);
    EXPECT_TRUE(std::all_of(events.cbegin(), events.cend(), [](const auto& e) { return e->isRead(); }));
    EXPECT_TRUE(context().fetch<AlertEventRecord>(newest(unreadOnly, 200)).isEmpty());
}

// Emptying the log has to absorb whatever was pending for the same events: an assignment, a single
// delete and an insert that never reached the file.
TEST_F(AlertLogStoreTest, EmptyingTheLogIsOneChangeWrittenByTheSave)
{
    storeEvents(6);
    const auto handedOut = context().fetch<AlertEventRecord>(everyEvent());
    handedOut[1]->setIsRead(true);         // an unsaved assignment
    context().deleteRecord(handedOut[2]);  // an unsaved delete
    auto unsaved = makeEvent(6);
    context().insert(unsaved);
    QSignalSpy spy(&context(), &StoreContext::changed);

    context().deleteAll<AlertEventRecord>();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<RecordType>(), RecordType::alertEvent);
    EXPECT_TRUE(std::all_of(handedOut.cbegin(), handedOut.cend(), [](const auto& e) { return e->isDeleted(); }));
    EXPECT_TRUE(unsaved->isDeleted());
    EXPECT_EQ(context().fetchCount<AlertEventRecord>(), 0);
    EXPECT_TRUE(context().fetch<AlertEventRecord>(newest({}, 200)).isEmpty());
    EXPECT_EQ(countRows("AlertEventRecord"), 6);  // not written yet

    // Deleted records take no further changes; a new event survives the save.
    handedOut[0]->setIsRead(false);
    // The count is still the 1 from the emptying, so the assignment to a deleted record announced
    // nothing.
    EXPECT_EQ(spy.count(), 1);
    context().insert(makeEvent(7, false, QStringLiteral("nuevo")));
    EXPECT_EQ(context().fetchCount<AlertEventRecord>(), 1);
    context().save();
    EXPECT_FALSE(context().hasChanges());
    // The six old rows go and the new one is written. If the save applied the emptying after the
    // insert, the count would be 0.
    EXPECT_EQ(countRows("AlertEventRecord"), 1);
    reopen();
    EXPECT_EQ(messagesOf(context().fetch<AlertEventRecord>(everyEvent())), (QStringList{"nuevo"}));
}

// One bulk change, together with the SQL statement that is refused when the save tries to write
// it.
struct FailedSaveCase {
    const char* name;
    std::function<void(StoreContext&)> change;
    const char* refusedStatement;  // the trigger's event
    // These totals are expected twice: from the context while the save is refused, and from the
    // file once it has gone through.
    qsizetype eventsAfter;
    qsizetype unreadAfter;
};

// GoogleTest finds this overload by argument lookup and shows the case by name; without it a
// failure would print the struct as raw bytes.
void PrintTo(const FailedSaveCase& c, std::ostream* os) { *os << c.name; }

// The base fixture already brings in ::testing::Test, so just the parameter interface is added.
// Deriving from TestWithParam would bring in a second Test base.
class AlertLogFailedSaveTest : public AlertLogStoreTest, public ::testing::WithParamInterface<FailedSaveCase> {};

TEST_P(AlertLogFailedSaveTest, LeavesTheFileAsItWasAndKeepsTheChange)
{
    const auto& c = GetParam();
    storeEvents(4);
    c.change(context());
    // A second record type in the same save makes a partial write visible: if the device row
    // stayed behind after the refusal, the save would not have been one transaction.
    context().insert(std::make_shared<DeviceRecord>(QStringLiteral("iPad"), QString(), QString(),
                                                    DeviceCategory::tablet, std::nullopt));
    // The trigger makes SQLite refuse the case's own statement with an error. RAISE(ABORT) undoes
    // just that statement, so taking back the rest of the save is left to the store.
    rawConnection().exec(std::string("CREATE TRIGGER refuse BEFORE ") + c.refusedStatement
                         + " ON AlertEventRecord BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");

    EXPECT_THROW(context().save(), StoreError);
    // The file keeps its four rows, minutes 1 and 3 unread, while the context goes on answering as
    // if the change were made.
    EXPECT_EQ(countRows("AlertEventRecord"), 4);
    EXPECT_EQ(rowsWhere("isRead = 0"), 2);
    EXPECT_EQ(countRows("DeviceRecord"), 0);  // the whole save went back
    EXPECT_TRUE(context().hasChanges());
    EXPECT_EQ(context().fetchCount<AlertEventRecord>(), c.eventsAfter);
    EXPECT_EQ(context().fetchCount<AlertEventRecord>(unreadOnly), c.unreadAfter);

    rawConnection().exec("DROP TRIGGER refuse");
    // The change is not made again here, so this save can only succeed in full if the context kept
    // it through the failure.
    context().save();
    EXPECT_FALSE(context().hasChanges());
    EXPECT_EQ(countRows("AlertEventRecord"), c.eventsAfter);
    EXPECT_EQ(rowsWhere("isRead = 0"), c.unreadAfter);
}

// Marking all read is written as an UPDATE and leaves four events, none unread. Emptying is
// written as a DELETE and leaves nothing to count.
INSTANTIATE_TEST_SUITE_P(
    BulkChanges, AlertLogFailedSaveTest,
    ::testing::Values(
        FailedSaveCase{"MarkingAllRead", [](StoreContext& c) { c.markAllAlertEventsRead(); }, "UPDATE", 4, 0},
        FailedSaveCase{"Emptying", [](StoreContext& c) { c.deleteAll<AlertEventRecord>(); }, "DELETE", 0, 0}),
    CaseName());

// Ten stored events at minutes 0 … 9, the odd ones unread, then the case's
// unsaved changes.
struct PendingCase {
    const char* name;
    std::function<void(StoreContext&)> change;
    // The totals hold both before and after the save. The number of read events is not listed,
    // because the test derives it as events minus unreadEvents.
    qsizetype events;
    qsizetype unreadEvents;
};

void PrintTo(const PendingCase& c, std::ostream* os) { *os << c.name; }

class AlertLogCountTest : public AlertLogStoreTest, public ::testing::WithParamInterface<PendingCase> {};

// Asks the same questions twice. Before the save the answers have to combine stored rows with
// pending changes; afterwards nothing is pending, so a difference means that the combination or
// the write is wrong.
TEST_P(AlertLogCountTest, CountsAndReadsAgreeWithTheFileBeforeAndAfterTheSave)
{
    const auto& c = GetParam();
    storeEvents(10);
    c.change(context());
    const auto expectCounts = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(context().fetchCount<AlertEventRecord>(), c.events);
        EXPECT_EQ(context().fetchCount<AlertEventRecord>(unreadOnly), c.unreadEvents);
        // Checks that the two filters split the log without gap or overlap. With UnsavedEvents, 12
        // events of which 6 are unread must leave 6 read.
        EXPECT_EQ(context().fetchCount<AlertEventRecord>(readOnly), c.events - c.unreadEvents);
        EXPECT_EQ(context().fetch<AlertEventRecord>(everyEvent()).size(), c.events);
        const auto unreadOnes = context().fetch<AlertEventRecord>(newest(unreadOnly, std::nullopt));
        EXPECT_EQ(unreadOnes.size(), c.unreadEvents);
        // Matching totals could hide a wrong selection, so the flag of each returned record is
        // checked as well.
        EXPECT_TRUE(std::none_of(unreadOnes.cbegin(), unreadOnes.cend(), [](const auto& e) { return e->isRead(); }));
    };
    expectCounts("before the save");
    context().save();
    expectCounts("after the save");
    EXPECT_EQ(countRows("AlertEventRecord"), c.events);
    EXPECT_EQ(rowsWhere("isRead = 0"), c.unreadEvents);
}

// The cases start from ten events with five unread. Deleting minute 1 gives 9 and 4, while
// deleting minute 0, which is read, gives 9 and 5. The later cases make two changes in a row,
// where the order decides the result.
INSTANTIATE_TEST_SUITE_P(
    PendingChanges, AlertLogCountTest,
    ::testing::Values(
        PendingCase{"NothingPending", [](StoreContext&) {}, 10, 5},
        PendingCase{"UnsavedEvents",
                    [](StoreContext& c) {
                        // Minute 10 is unread and minute 11 read, which takes the totals from 10
                        // and 5 to 12 and 6.
                        c.insert(makeEvent(10));
                        c.insert(makeEvent(11, true));
                    },
                    12, 6},
        PendingCase{"OneStoredEventMarkedRead", [](StoreContext& c) { eventAt(c, 1)->setIsRead(true); }, 10, 4},
        PendingCase{"OneStoredEventMarkedUnread", [](StoreContext& c) { eventAt(c, 0)->setIsRead(false); }, 10, 6},
        PendingCase{"AnUnreadEventDeleted", [](StoreContext& c) { c.deleteRecord(eventAt(c, 1)); }, 9, 4},
        PendingCase{"AReadEventDeleted", [](StoreContext& c) { c.deleteRecord(eventAt(c, 0)); }, 9, 5},
        PendingCase{"UnreadOnesDeleted",
                    [](StoreContext& c) { c.deleteAll<AlertEventRecord>(AlertEventPredicate::unread()); }, 5, 0},
        PendingCase{"AllReadThenOneUnreadAgain",
                    [](StoreContext& c) {
                        // The later single assignment wins over the pending bulk mark, so minute 3
                        // alone is unread.
                        c.markAllAlertEventsRead();
                        eventAt(c, 3)->setIsRead(false);
                    },
                    10, 1},
        PendingCase{"OneUnreadThenAllRead",
                    [](StoreContext& c) {
                        // The reverse order: six events are unread for a moment, and the bulk mark
                        // then overrides the earlier assignment as well.
                        eventAt(c, 0)->setIsRead(false);
                        c.markAllAlertEventsRead();
                    },
                    10, 0},
        PendingCase{"AllReadThenAnUnsavedEvent",
                    [](StoreContext& c) {
                        c.markAllAlertEventsRead();
                        c.insert(makeEvent(10));
                    },
                    11, 1},
        PendingCase{"EmptiedThenAnUnsavedEvent",
                    [](StoreContext& c) {
                        c.deleteAll<AlertEventRecord>();
                        c.insert(makeEvent(10));
                    },
                    1, 1},
        PendingCase{"EmptiedThenAllRead",
                    [](StoreContext& c) {
                        // The mark has to reach the unsaved event without bringing back the ten
                        // emptied ones, hence one event and none unread.
                        c.deleteAll<AlertEventRecord>();
                        c.insert(makeEvent(10));
                        c.markAllAlertEventsRead();
                    },
                    1, 0},
        PendingCase{"AllReadThenEmptied",
                    [](StoreContext& c) {
                        // Both bulk changes are pending at once, and the emptying leaves the mark
                        // nothing to act on.
                        c.markAllAlertEventsRead();
                        c.deleteAll<AlertEventRecord>();
                    },
                    0, 0}),
    CaseName());

// Mixes stored and unsaved events so that a limit cannot be applied to the file alone: the newest
// event of all, f, is not saved when the first round of reads runs.
TEST_F(AlertLogStoreTest, LimitedReadsTakeTheNewestAndKeepTiesInStoredOrder)
{
    // Stored a … e in this order, at minutes 5, 3, 9, 3, 7.
    const std::pair<const char*, qint64> stored[] = {{"a", 5}, {"b", 3}, {"c", 9}, {"d", 3}, {"e", 7}};
    for (const auto& [message, minute] : stored)
        context().insert(makeEvent(minute, false, QString::fromLatin1(message)));
    context().save();
    reopen();
    const auto all = context().fetch<AlertEventRecord>(everyEvent());
    ASSERT_EQ(messagesOf(all), (QStringList{"a", "b", "c", "d", "e"}));
    context().deleteRecord(all[2]);  // the newest stored event
    // From here b is the one read event, which the filtered reads below rely on.
    all[1]->setIsRead(true);
    context().insert(makeEvent(9, false, QStringLiteral("f")));
    context().insert(makeEvent(1, false, QStringLiteral("g")));
    context().insert(makeEvent(3, false, QStringLiteral("h")));  // after the stored events of its minute

    struct Read {
        FetchDescriptor<AlertEventRecord> descriptor;
        QStringList expected;
    };
    // By minute the log is now f 9, e 7, a 5, then b, d and h at 3, and g 1. A limit of 5 cuts
    // through the tie and keeps b and d, stored before h. The unread read with limit 4 skips b and
    // still returns four events, so the filter comes before the limit.
    const Read reads[] = {
        {newest({}, std::nullopt), {"f", "e", "a", "b", "d", "h", "g"}},
        {newest({}, 0), {}},
        {newest({}, 1), {"f"}},
        {newest({}, 5), {"f", "e", "a", "b", "d"}},
        {newest({}, 200), {"f", "e", "a", "b", "d", "h", "g"}},
        {newest(unreadOnly, 4), {"f", "e", "a", "d"}},
        {newest(readOnly, 4), {"b"}},
        {{{}, false, 2}, {"a", "b"}},
        {{unreadOnly, false, std::nullopt}, {"a", "d", "e", "f", "g", "h"}},
    };
    const auto expectReads = [&](const char* when) {
        SCOPED_TRACE(when);
        for (std::size_t i = 0; i < std::size(reads); ++i)
            EXPECT_EQ(messagesOf(context().fetch<AlertEventRecord>(reads[i].descriptor)), reads[i].expected)
                << "read " << i;
    };
    expectReads("before the save");
    context().save();
    expectReads("after the save");
    // One object per row, however it was read.
    EXPECT_EQ(context().fetch<AlertEventRecord>(newest({}, 3)).value(2), all[0]);
}

// Read as integers in SQLite's way, 'sí' and 0.5 become 0 and count as unread, while 2, -1 and '1'
// are not 0 and count as read. A plain comparison of the column with 0 would miss the two unread
// ones.
TEST_F(AlertLogStoreTest, UnusualStoredFlagsCountAsTheRecordsReadThem)
{
    storeEvents(1);  // one read event
    {
        auto db = rawConnection();
        for (const char* flag : {"2", "-1", "'sí'", "0.5", "'1'"})
            db.exec(std::string("INSERT INTO AlertEventRecord (timestamp, kindRaw, deviceKey, deviceName, message, "
                                "isRead) VALUES (1, 'highPower', 'k', 'n', 'm', ")
                    + flag + ")");
    }
    reopen();
    const auto unreadOnes = context().fetch<AlertEventRecord>(newest(unreadOnly, std::nullopt));
    EXPECT_EQ(context().fetchCount<AlertEventRecord>(unreadOnly), 2);
    ASSERT_EQ(unreadOnes.size(), 2);
    EXPECT_TRUE(std::none_of(unreadOnes.cbegin(), unreadOnes.cend(), [](const auto& e) { return e->isRead(); }));
    // Three of the odd rows plus the event from storeEvents.
    EXPECT_EQ(context().fetchCount<AlertEventRecord>(readOnly), 4);

    // The mark has to reach the odd flags in the file too, which the reopened store then confirms.
    context().markAllAlertEventsRead();
    context().save();
    reopen();
    EXPECT_EQ(context().fetchCount<AlertEventRecord>(unreadOnly), 0);
    const auto events = context().fetch<AlertEventRecord>(everyEvent());
    EXPECT_TRUE(std::all_of(events.cbegin(), events.cend(), [](const auto& e) { return e->isRead(); }));
}

// Three devices, one charger with two ports, and six events give each bulk delete several records
// to remove, so one announcement per record would show up as repeated types.
TEST_F(AlertLogStoreTest, DeleteAllAnnouncesOnceForEachTypeItChanged)
{
    for (const char* name : {"a", "b", "c"})
        context().insert(std::make_shared<DeviceRecord>(QString::fromLatin1(name), QString(), QString(),
                                                        DeviceCategory::smartphone, std::nullopt));
    auto charger = std::make_shared<ChargerRecord>(QStringLiteral("Escritorio"), QStringLiteral("generic"));
    context().insert(charger);
    for (const char* id : {"C1", "C2"}) {
        auto port = std::make_shared<PortAssignmentRecord>(QString::fromLatin1(id));
        context().insert(port);
        port->setCharger(charger);
    }
    context().save();
    storeEvents(6);

    // Each call gets its own spy, so the list holds the announcements of that one change, in the
    // order they were made.
    const auto typesAnnouncedBy = [&](const std::function<void()>& change) {
        QSignalSpy spy(&context(), &StoreContext::changed);
        change();
        QList<RecordType> types;
        for (const auto& arguments : spy)
            types.append(arguments.at(0).value<RecordType>());
        return types;
    };
    EXPECT_EQ(typesAnnouncedBy([&] { context().deleteAll<DeviceRecord>(); }), QList{RecordType::device});
    // The ports go with their charger. Two of them are removed, yet their type is announced once,
    // after the charger's.
    EXPECT_EQ(typesAnnouncedBy([&] { context().deleteAll<ChargerRecord>(); }),
              (QList{RecordType::charger, RecordType::portAssignment}));
    // Removes minutes 1, 3 and 5, which leaves the three read events counted at the end.
    EXPECT_EQ(typesAnnouncedBy([&] { context().deleteAll<AlertEventRecord>(AlertEventPredicate::unread()); }),
              QList{RecordType::alertEvent});
    EXPECT_EQ(context().fetchCount<DeviceRecord>(), 0);
    EXPECT_EQ(context().fetchCount<PortAssignmentRecord>(), 0);
    EXPECT_EQ(context().fetchCount<AlertEventRecord>(), 3);
}

// The old record is still held here when its row id is given to another. The context must stop
// tying that id to the deleted object, or the fetch would return last in place of replacement.
TEST_F(AlertLogStoreTest, ARowWrittenInPlaceOfADeletedOneIsStillOneObject)
{
    auto first = makeEvent(0);
    auto last = makeEvent(1);
    context().insert(first);
    context().insert(last);
    context().save();
    context().deleteRecord(last);
    auto replacement = makeEvent(2, false, QStringLiteral("nuevo"));
    context().insert(replacement);
    context().save();
    ASSERT_EQ(replacement->rowID(), last->rowID());  // SQLite hands the freed id out again
    const auto events = context().fetch<AlertEventRecord>(everyEvent());
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[1], replacement);
}

// The limit bounds the results and not the count: of the unread minutes 1, 3, 5, 7 and 9, two are
// listed and five are counted.
TEST_F(AlertLogStoreTest, ALiveQueryCountsPastItsLimitAndFollowsBulkChanges)
{
    storeEvents(10);
    LiveQuery<AlertEventRecord> query(context(), newest(unreadOnly, 2));
    QSignalSpy spy(&query, &LiveQuerySignals::resultsChanged);
    EXPECT_EQ(query.count().value, 5);
    EXPECT_EQ(minutesOf(*query.results().value), (QList<qint64>{9, 7}));

    // Five events change, but the query signals once and already gives the new answers when asked
    // right after the call.
    context().markAllAlertEventsRead();
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(query.count().value, 0);
    EXPECT_TRUE(query.results().value->isEmpty());
    context().insert(makeEvent(20));
    EXPECT_EQ(query.count().value, 1);
    EXPECT_EQ(minutesOf(*query.results().value), (QList<qint64>{20}));
}
