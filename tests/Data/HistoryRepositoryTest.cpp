/*
 * Checks how samples are written, read, ordered and purged, against a SQLite store file rather
 * than a mock. Before each test the fixture opens a store and saves five samples of two devices,
 * and the test then works through repositories built on the container's main context. Pending
 * inserts and deletes belong to that context, so a read through a later repository sees them
 * before any save. Separate raw connections to the same file hold a lock or plant triggers that
 * make SQLite refuse a change, which is how the failure paths are reached.
 */
#include "Data/HistoryRepository.h"
#include "Data/AlertEventRecord.h"
#include "Data/StoreError.h"
#include "StoreTestSupport.h"

#include "Platform/Log.h"
#include "Support/LogCapture.h"
#include "Support/SavedSamples.h"

namespace {

TimeRange range(qint64 lower, qint64 upper) { return {timestampFromMSecs(lower), timestampFromMSecs(upper)}; }

// Keeps order and duplicates, so comparing the result checks sorting and count as well as which
// samples were found.
QList<qint64> times(const QList<PowerSample>& samples)
{
    QList<qint64> result;
    for (const auto& sample : samples)
        result.append(toMSecs(sample.timestamp));
    return result;
}

// Pairs each time with its device, because both devices have a sample at 1000 and times alone
// could not show which came first.
QList<std::pair<QString, qint64>> keysAndTimes(const QList<PowerSample>& samples)
{
    QList<std::pair<QString, qint64>> result;
    for (const auto& sample : samples)
        result.append({sample.deviceKey, toMSecs(sample.timestamp)});
    return result;
}

// A sample with every stored value set.
PowerSample everyValue(qint64 msecs, const QString& key)
{
    PowerSample sample = makeSample(msecs, key, 27.125);
    sample.batteryPower = -1.5;
    // The two sources differ on purpose: a mapping that swapped them would fail the comparison.
    sample.batteryPowerSource = DataSource::estimated;
    sample.batteryLevel = 64;
    sample.batteryLevelSource = DataSource::measured;
    sample.voltage = 3.85;
    sample.current = -0.4;
    sample.temperature = 29.5;
    sample.chargingState = ChargingState::discharging;
    return sample;
}

}  // namespace

class HistoryRepositoryTest : public StoreFileTest {
protected:
    // Leaves bt.x with 1000 and 2500, and mac.internal with 1000, 2000 and 3000. The expected
    // lists and the row count of 5 in the tests below depend on these samples.
    void SetUp() override
    {
        m_container = open();
        // Saved in two batches, out of order, to show the read sorts by time.
        saveSamples(context(),
                    {makeSample(3000, QStringLiteral("mac.internal")), makeSample(1000, QStringLiteral("bt.x")),
                     makeSample(2000, QStringLiteral("mac.internal"))});
        saveSamples(context(),
                    {makeSample(1000, QStringLiteral("mac.internal")), makeSample(2500, QStringLiteral("bt.x"))});
    }
    StoreContext& context() { return m_container->mainContext(); }
    // A new repository for each call is enough, since what is pending is held by the context. The
    // result must not outlive m_container.
    HistoryRepository repository() { return HistoryRepository(context()); }

    std::unique_ptr<StoreContainer> m_container;
};

TEST_F(HistoryRepositoryTest, RangesAreClosedAndResultsAscending)
{
    struct Case {
        qint64 lower;
        qint64 upper;
        std::optional<QString> key;
        QList<qint64> expected;
    };
    // The range 2001 to 2499 falls between two samples and gives an empty list, not an error. The
    // last two rows show that a key matches whole and by case: neither "MAC.INTERNAL" nor "mac"
    // finds mac.internal.
    const QList<Case> cases{
        {0, 10'000, std::nullopt, {1000, 1000, 2000, 2500, 3000}},
        {1000, 2500, std::nullopt, {1000, 1000, 2000, 2500}},
        {2000, 2000, std::nullopt, {2000}},
        {2001, 2499, std::nullopt, {}},
        {0, 10'000, QStringLiteral("mac.internal"), {1000, 2000, 3000}},
        {1000, 3000, QStringLiteral("bt.x"), {1000, 2500}},
        {0, 10'000, QStringLiteral("MAC.INTERNAL"), {}},
        {0, 10'000, QStringLiteral("mac"), {}},
    };
    for (const auto& c : cases) {
        const auto found = repository().samples(range(c.lower, c.upper), c.key);
        EXPECT_EQ(times(found), c.expected) << c.lower << ".." << c.upper << " " << c.key.value_or("*").toStdString();
        // Times alone would let a sample of the wrong device pass, as 1000 belongs to both.
        for (const auto& sample : found)
            EXPECT_TRUE(!c.key || sample.deviceKey == *c.key);
    }
}

TEST_F(HistoryRepositoryTest, ReadsEveryDeviceInTheOrderAskedWithoutWhatIsDeleted)
{
    const QString mac = QStringLiteral("mac.internal");
    const QString bt = QStringLiteral("bt.x");
    // Deleted, not yet saved: no read sees it.
    const auto doomed = context().fetch<SampleRecord>({SamplePredicate::inRange(range(2000, 2000), mac), true});
    // Must stop the test here, since front() on an empty list is undefined.
    ASSERT_EQ(doomed.size(), 1);
    context().deleteRecord(doomed.front());
    struct Case {
        SampleOrder order;
        QList<std::pair<QString, qint64>> expected;
    };
    // The deleted 2000 is missing from both lists. At 1000 the tie goes to bt.x, which sorts
    // before mac.internal.
    const QList<Case> cases{
        // Within a millisecond, devices in key order.
        {SampleOrder::byTime, {{bt, 1000}, {mac, 1000}, {bt, 2500}, {mac, 3000}}},
        {SampleOrder::byDevice, {{bt, 1000}, {bt, 2500}, {mac, 1000}, {mac, 3000}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order == SampleOrder::byTime ? "by time" : "by device");
        EXPECT_EQ(keysAndTimes(repository().samples(range(0, 10'000), std::nullopt, c.order)), c.expected);
    }
}

TEST_F(HistoryRepositoryTest, ReadsBackWhatWasInserted)
{
    const PowerSample sample = everyValue(5000, QStringLiteral("usb.1"));
    // The same read runs twice: inside the change, before saveChange returns, and again
    // afterwards, when hasChanges() shows that nothing is left pending.
    context().saveChange([&] {
        repository().insert({sample});
        EXPECT_EQ(repository().samples(range(5000, 5000), std::nullopt), QList<PowerSample>{sample});
    });
    EXPECT_FALSE(context().hasChanges());
    EXPECT_EQ(repository().samples(range(5000, 5000), QStringLiteral("usb.1")), QList<PowerSample>{sample});
}

TEST_F(HistoryRepositoryTest, AReadOfFiguresLeavesOutOnlyTheBatteryDetails)
{
    const PowerSample sample = everyValue(5000, QStringLiteral("usb.1"));
    saveSamples(context(), {sample});

    // The expected partial read: input power, battery level with its source, and charging state
    // stay. The battery power source falls back to unavailable together with the value it
    // describes.
    PowerSample figures = sample;
    figures.batteryPower.reset();
    figures.batteryPowerSource = DataSource::unavailable;
    figures.voltage.reset();
    figures.current.reset();
    figures.temperature.reset();
    for (const SampleOrder order : {SampleOrder::byTime, SampleOrder::byDevice}) {
        EXPECT_EQ(repository().samples(range(5000, 5000), std::nullopt, order, SampleValues::figures),
                  QList<PowerSample>{figures});
        EXPECT_EQ(repository().samples(range(5000, 5000), std::nullopt, order, SampleValues::all),
                  QList<PowerSample>{sample});
    }
}

TEST_F(HistoryRepositoryTest, SamplesOfOneDeviceAtTheSameInstantAreAllKept)
{
    // Input power is the one value that tells the three samples apart; device and instant are
    // equal.
    PowerSample first = makeSample(7000, QStringLiteral("bt.x"), 1.0);
    PowerSample second = makeSample(7000, QStringLiteral("bt.x"), 2.0);
    saveSamples(context(), {first, second});
    saveSamples(context(), {makeSample(7000, QStringLiteral("bt.x"), 3.0)});
    EXPECT_FALSE(context().hasChanges());
    // Sorted before comparing, because no order is expected among samples of the same device and
    // instant. A missing input power would show up as -1.
    QList<double> inputs;
    for (const auto& sample : repository().samples(range(7000, 7000), QStringLiteral("bt.x")))
        inputs.append(sample.inputPower.value_or(-1));
    std::sort(inputs.begin(), inputs.end());
    EXPECT_EQ(inputs, (QList<double>{1.0, 2.0, 3.0}));

    // Each is still its own record: deleting one leaves the others.
    auto records = context().fetch<SampleRecord>({SamplePredicate::inRange(range(7000, 7000), std::nullopt), true});
    // Guards at(1) below, which needs at least two records.
    ASSERT_EQ(records.size(), 3);
    context().deleteRecord(records.at(1));
    context().save();
    EXPECT_EQ(repository().samples(range(7000, 7000), std::nullopt).size(), 2);
}

TEST_F(HistoryRepositoryTest, UnsavedInsertsAreReadInTimeOrder)
{
    repository().insert({makeSample(2200, QStringLiteral("bt.x")), makeSample(500, QStringLiteral("bt.x"))});
    EXPECT_TRUE(context().hasChanges());
    // The pending 500 and 2200 are merged with the stored 1000 and 2500, although they were
    // inserted in reverse and never saved.
    EXPECT_EQ(times(repository().samples(range(0, 10'000), QStringLiteral("bt.x"))),
              (QList<qint64>{500, 1000, 2200, 2500}));
    repository().insert({});
    // Still the five rows from SetUp: insert() leaves its samples pending, and an empty list adds
    // nothing.
    EXPECT_EQ(countRows("SampleRecord"), 5);
}

TEST_F(HistoryRepositoryTest, PurgeKeepsTheCutoffNewerSamplesAndAlerts)
{
    // Dated 0, well before the cutoff, so a purge that reached beyond samples would take this
    // alert too.
    context().insert(std::make_shared<AlertEventRecord>(AlertTrigger{AlertKind::fullyCharged, QStringLiteral("k"),
                                                                     QStringLiteral("n"), QStringLiteral("m"),
                                                                     timestampFromMSecs(0)}));
    context().save();

    repository().purge(timestampFromMSecs(2000));
    EXPECT_FALSE(context().hasChanges());
    // Both samples at 1000 go, while the one exactly at the cutoff stays: the purge deletes
    // strictly older samples.
    EXPECT_EQ(times(repository().samples(range(0, 10'000), std::nullopt)), (QList<qint64>{2000, 2500, 3000}));
    EXPECT_EQ(countRows("SampleRecord"), 3);
    EXPECT_EQ(countRows("AlertEventRecord"), 1);

    repository().purge(timestampFromMSecs(0));  // nothing to delete: still fine
    EXPECT_EQ(countRows("SampleRecord"), 3);
}

TEST_F(HistoryRepositoryTest, SavingNoSamplesNeitherWritesNorLogs)
{
    LogCapture log;
    // A log that does not exist has size 0 here. The size is read through a new QFileInfo each
    // time, as one object may keep a cached value.
    const auto walBefore = QFileInfo(storePath() + QStringLiteral("-wal")).size();
    // Nothing to write needs no write lock: another writer holding it is no failure.
    auto otherWriter = rawConnection();
    // Takes SQLite's single write lock at once, so a save that tried to write would be refused.
    otherWriter.exec("BEGIN IMMEDIATE");
    EXPECT_NO_THROW(saveSamples(context(), {}));
    otherWriter.exec("ROLLBACK");
    EXPECT_TRUE(log.from(Log::persistence()).isEmpty());
    EXPECT_EQ(QFileInfo(storePath() + QStringLiteral("-wal")).size(), walBefore);
}

TEST_F(HistoryRepositoryTest, ARefusedSaveReachesTheCallerAndLeavesNoSamplePending)
{
    rawConnection().exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON SampleRecord BEGIN SELECT RAISE(ABORT, 'sin espacio'); END");
    LogCapture log;
    try {
        saveSamples(context(), {makeSample(9000, QStringLiteral("bt.x"))});
        // Reached only when no exception came; without it a silent save would pass the test.
        ADD_FAILURE() << "the refused save was not reported";
    } catch (const StoreError& error) {
        // The caller gets the store's own wording, not the trigger's 'sin espacio'.
        EXPECT_EQ(error.text(), QStringLiteral("el almacén de datos rechazó el cambio"));
    }
    // Saying so is for the caller (changeAndSave), holding the samples for the recorder.
    EXPECT_TRUE(log.from(Log::persistence()).isEmpty());
    // The refused sample is gone from the context as well, so a later save does not try it again.
    EXPECT_FALSE(context().hasChanges());
    EXPECT_TRUE(repository().samples(range(9000, 9000), std::nullopt).isEmpty());
    EXPECT_EQ(countRows("SampleRecord"), 5);
}

TEST_F(HistoryRepositoryTest, ReadAndPurgeFailuresReachTheCaller)
{
    // The trigger runs for each deleted row, and the five samples are all older than 5000, so the
    // purge is certain to meet it.
    rawConnection().exec(
        "CREATE TRIGGER refuse BEFORE DELETE ON SampleRecord BEGIN SELECT RAISE(ABORT, 'bloqueado'); END");
    EXPECT_THROW(repository().purge(timestampFromMSecs(5000)), StoreError);
    EXPECT_EQ(countRows("SampleRecord"), 5);

    rawConnection().exec("DROP TRIGGER refuse");
    // With its table renamed away, the read's query itself fails, and that must not look like an
    // empty history.
    rawConnection().exec("ALTER TABLE SampleRecord RENAME TO Gone");
    EXPECT_THROW(repository().samples(range(0, 10'000), std::nullopt), StoreError);
}
