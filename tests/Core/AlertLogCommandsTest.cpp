/*
 * Checks that the commands for marking alerts read and clearing them reach the store file, not
 * just the objects in memory. Results are counted over a separate SQLite connection, so a change
 * still waiting in the context would not be seen. A second group of cases makes the store refuse
 * the write and expects a reported and logged failure with the rows untouched.
 */
#include "Core/AlertLogCommands.h"

#include "Core/CommandTestSupport.h"
#include "Data/AlertEventRecord.h"
#include "Data/StoreContext.h"

#include <gtest/gtest.h>

using namespace CommandTest;

namespace {

class AlertLogCommandsTest : public ::testing::Test {
protected:
    AlertLogCommandsTest()
    {
        // Three unread events with different keys, their times one millisecond apart.
        for (int i = 0; i < 3; ++i) {
            store.context().insert(std::make_shared<AlertEventRecord>(
                AlertTrigger{AlertKind::highPower, QStringLiteral("key.%1").arg(i), QStringLiteral("iPhone"),
                             QStringLiteral("iPhone supera el umbral"), timestampFromMSecs(1'700'000'000'000 + i)}));
        }
        store.context().save();
    }

    // What the file holds, read past the context.
    int storedCount(const char* where = "1") const
    {
        // The condition is pasted into the SQL text; the default "1" is true for each row and so
        // counts them all.
        SQLite::Database db(store.path().toStdString(), SQLite::OPEN_READONLY);
        return db.execAndGet(std::string("SELECT COUNT(*) FROM AlertEventRecord WHERE ") + where).getInt();
    }

    StoreFile store;
};

TEST_F(AlertLogCommandsTest, MarkingOneReadWritesThatEventOnly)
{
    const auto events = store.context().fetch<AlertEventRecord>();
    ASSERT_EQ(events.size(), 3);
    EXPECT_TRUE(AlertLogCommands::markRead(store.context(), *events[1]).succeeded());
    // Three unread events less the one marked leaves two.
    EXPECT_EQ(storedCount("isRead = 0"), 2);
    EXPECT_FALSE(store.context().hasChanges());
}

TEST_F(AlertLogCommandsTest, MarkingAllReadAndClearingAreWritten)
{
    EXPECT_TRUE(AlertLogCommands::markAllRead(store.context()).succeeded());
    EXPECT_EQ(storedCount("isRead = 0"), 0);
    // Marking read must keep the rows; removing them is left to the clear command.
    EXPECT_EQ(storedCount(), 3);

    EXPECT_TRUE(AlertLogCommands::clear(store.context()).succeeded());
    EXPECT_EQ(storedCount(), 0);
}

TEST_F(AlertLogCommandsTest, ARefusedWriteIsReportedLoggedAndLeavesTheFileAsItWas)
{
    struct Case {
        const char* name;
        // The SQL verb to refuse, which has to be the one the command uses: marking updates rows
        // and clearing deletes them.
        const char* write;
        std::function<SaveResult(StoreContext&)> act;
        const char* unchanged;  // rows that must still be there
    };
    const Case cases[] = {
        {"mark one read", "UPDATE",
         [](StoreContext& context) {
             return AlertLogCommands::markRead(context, *context.fetch<AlertEventRecord>()[0]);
         },
         "isRead = 0"},
        {"mark all read", "UPDATE", [](StoreContext& context) { return AlertLogCommands::markAllRead(context); },
         "isRead = 0"},
        {"clear", "DELETE", [](StoreContext& context) { return AlertLogCommands::clear(context); }, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each case, so a refusal set up for one cannot affect the next.
        StoreFile fresh;
        fresh.context().insert(std::make_shared<AlertEventRecord>(
            AlertTrigger{AlertKind::highPower, QStringLiteral("key"), QStringLiteral("iPhone"),
                         QStringLiteral("iPhone supera el umbral"), timestampFromMSecs(1'700'000'000'000)}));
        fresh.context().save();
        // Comes after the save, so the event is already in the file when writes start to fail.
        fresh.refuse("AlertEventRecord", c.write);
        LogCapture log;

        const SaveResult result = c.act(fresh.context());

        expectRefused(result, log, fresh.context());
        SQLite::Database db(fresh.path().toStdString(), SQLite::OPEN_READONLY);
        // The single unread row still matches: "isRead = 0" shows it was not marked, and "1" shows
        // it was not deleted.
        EXPECT_EQ(db.execAndGet(std::string("SELECT COUNT(*) FROM AlertEventRecord WHERE ") + c.unchanged).getInt(), 1);
    }
}

}  // namespace
