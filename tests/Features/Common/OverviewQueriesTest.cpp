/*
 * Checks the order, filter and limit of the queries behind the overview screens against an
 * in-memory store. The helpers set a manual clock and then create a record, so each record's time
 * is the minute the test names. Results are compared as lists of names, which shows both what was
 * fetched and in which order.
 */
#include "Features/Common/OverviewQueries.h"

#include "Data/AlertEventRecord.h"
#include "Data/ChargerRecord.h"
#include "Data/DeviceRecord.h"
#include "Data/StoreContainer.h"
#include "Data/StoreContext.h"
#include "Support/ManualClock.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

// Records stamped at a given minute past a fixed start, stored in the order
// the test adds them, which is not their time order.
class OverviewQueriesTest : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so context() is not called on a
    // null container.
    void SetUp() override { ASSERT_TRUE(m_container); }
    StoreContext& context() { return m_container->mainContext(); }

    // Minutes count from m_start and not from the last call, so times may be given in any order.
    void at(int minute) { m_clock.set(addSeconds(m_start, minute * 60.0)); }

    void addDevice(const QString& name, int minute)
    {
        at(minute);
        context().insert(std::make_shared<DeviceRecord>(name, QString(), QString(), DeviceCategory::smartphone,
                                                        std::nullopt, m_clock));
    }
    void addCharger(const QString& name, int minute)
    {
        at(minute);
        context().insert(std::make_shared<ChargerRecord>(name, QStringLiteral("generic"), m_clock));
    }
    void addAlert(const QString& name, int minute, bool read)
    {
        at(minute);
        auto alert = std::make_shared<AlertEventRecord>(AlertTrigger{AlertKind::lowBattery, QStringLiteral("usb.1"),
                                                                     name, QStringLiteral("Mensaje"), m_clock.now()});
        // Marked before the insert, so the alert enters the store with its final read state.
        alert->setIsRead(read);
        context().insert(alert);
    }

    template <typename R>
    QStringList names(const QList<std::shared_ptr<R>>& records)
    {
        QStringList result;
        for (const auto& record : records) {
            // Alerts carry their name in deviceName and the other records in name. With if
            // constexpr the branch not taken is not compiled for that type, so neither needs the
            // other's method.
            if constexpr (std::is_same_v<R, AlertEventRecord>)
                result.append(record->deviceName());
            else
                result.append(record->name());
        }
        return result;
    }

    std::unique_ptr<StoreContainer> m_container = StoreContainer::openInMemory();
    // Must be declared before m_clock, which is initialised from it.
    const Timestamp m_start = timestampFromMSecs(1'700'000'000'000);
    ManualClock m_clock{m_start};
};

}  // namespace

TEST_F(OverviewQueriesTest, DevicesAndChargersComeOldestFirstWhateverTheOrderStored)
{
    // Neither the names nor the order stored follow the times.
    addDevice(QStringLiteral("Alfa"), 2);
    addDevice(QStringLiteral("Beta"), 3);
    addDevice(QStringLiteral("Zeta"), 1);
    addCharger(QStringLiteral("Antes"), 9);
    // Luego is stamped at minute 4 and Antes at 9, so sorting by name or by order stored would put
    // Antes first and fail.
    addCharger(QStringLiteral("Luego"), 4);
    context().save();

    EXPECT_EQ(names(context().fetch<DeviceRecord>(OverviewQueries::devices())), (QStringList{"Zeta", "Alfa", "Beta"}));
    EXPECT_EQ(names(context().fetch<ChargerRecord>(OverviewQueries::chargers())), (QStringList{"Luego", "Antes"}));
}

TEST_F(OverviewQueriesTest, UnreadAlertsComeNewestFirstUpToTheNumberShownAndCountAll)
{
    addAlert(QStringLiteral("vieja"), 1, false);
    // The newest alert of all is a read one, so it would head the list if the filter let it
    // through.
    addAlert(QStringLiteral("leída"), 5, true);
    addAlert(QStringLiteral("nueva"), 4, false);
    addAlert(QStringLiteral("media"), 2, false);
    context().save();

    // Unread alerts lie at minutes 4, 2 and 1; a limit of 2 keeps nueva and media and drops vieja.
    const auto descriptor = OverviewQueries::unreadAlerts(2);
    EXPECT_EQ(names(context().fetch<AlertEventRecord>(descriptor)), (QStringList{"nueva", "media"}));
    // Only the predicate is passed on, without the limit, so all 3 unread alerts are counted.
    EXPECT_EQ(context().fetchCount<AlertEventRecord>(descriptor.predicate), 3);
}
