/*
 * Exercises a loader that reads power samples for a time range and an optional device, passes them
 * to a compute function on a worker thread, and reports the result or an error message by signal.
 * A test usually starts a request with load(), lets qWaitFor run the event loop until Answers has
 * recorded a reply, and then checks what arrived. Replies are delivered through that event loop,
 * so none shows up while a test merely runs on. Where a certain interleaving matters, promises and
 * futures hold the worker at a known point. One fixture stores five samples, the other 200,000
 * rows so that a read can be interrupted.
 */
#include "Data/BackgroundSampleLoader.h"

#include "Data/HistoryRepository.h"
#include "StoreTestSupport.h"
#include "Support/LogCapture.h"
#include "Support/SavedSamples.h"
#include "Support/StoreDamage.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <future>

namespace {

using Request = BackgroundSampleLoader::Request;

const QString mac = QStringLiteral("mac.internal");
const QString phone = QStringLiteral("usb.phone");

// Both ends belong to the range: the cases below expect range(1000, 3000) to return the samples at
// 1000 and at 3000.
TimeRange range(qint64 lower, qint64 upper) { return {timestampFromMSecs(lower), timestampFromMSecs(upper)}; }

// Keeps the order of the input, so comparing the result with a list also checks how the samples
// were sorted.
QList<qint64> times(const QList<PowerSample>& samples)
{
    QList<qint64> result;
    for (const auto& sample : samples)
        result.append(toMSecs(sample.timestamp));
    return result;
}

// What a compute function hands back in these tests: the samples' times and
// the thread it ran on.
struct Seen {
    QList<qint64> times;
    // Filled by recordTimes(); the other compute functions in these tests leave it empty.
    QList<QString> keys;
    Qt::HANDLE thread = nullptr;
};

// The returned function runs on the worker thread, so it captures nothing and puts all it learns
// into the Seen it returns. The test thread reads that copy once the signal has arrived, and no
// locking is needed.
BackgroundSampleLoader::Compute recordTimes()
{
    return [](QList<PowerSample>&& samples) -> std::any {
        Seen seen{times(samples), {}, QThread::currentThreadId()};
        for (const auto& sample : samples)
            seen.keys.append(sample.deviceKey);
        return seen;
    };
}

// The answers a loader gives, in order.
struct Answers {
    // The lambdas hold this, so an Answers must stay at one address once connected and must be
    // alive whenever the loader emits. Passing the loader as context makes the slots run on the
    // loader's thread, here the test's own, so the plain lists need no lock.
    explicit Answers(BackgroundSampleLoader& loader)
    {
        QObject::connect(&loader, &BackgroundSampleLoader::loaded, &loader,
                         [this](quint64 request, const std::any& result) {
                             loaded.append(request);
                             // The pointer form of any_cast gives null when the result is of
                             // another type. The request is then still recorded, while last keeps
                             // its former value.
                             if (const auto* seen = std::any_cast<Seen>(&result))
                                 last = *seen;
                         });
        QObject::connect(&loader, &BackgroundSampleLoader::failed, &loader,
                         [this](quint64 request, const QString& message) {
                             failed.append(request);
                             lastMessage = message;
                         });
    }
    // Counts failures too, so a wait on it ends as soon as a request fails, and the checks after
    // it show what happened instead of a timeout.
    int count() const { return int(loaded.size() + failed.size()); }

    QList<quint64> loaded;
    QList<quint64> failed;
    Seen last;
    QString lastMessage;
};

// Many rows written straight into a laid-out store, so a read of them takes
// long enough to be caught in the middle.
void bulkInsert(const QString& path, int devices, int perDevice)
{
    // Without OPEN_CREATE the file and its SampleRecord table must already exist, which is why the
    // large fixture opens and closes a store first.
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE);
    db.setBusyTimeout(10'000);
    SQLite::Statement insert(db, "INSERT INTO SampleRecord (timestamp, deviceKey, deviceName, inputPower, "
                                 "inputPowerSourceRaw, chargingStateRaw, sequence) VALUES (?, ?, ?, ?, 'measured', "
                                 "'charging', 0)");
    // One transaction for all rows: otherwise each insert would be a commit of its own, 200,000 of
    // them for the large fixture. If an insert throws, the destructor rolls everything back.
    SQLite::Transaction transaction(db);
    for (int device = 0; device < devices; ++device) {
        const std::string key = "meter." + std::to_string(device);
        for (int i = 0; i < perDevice; ++i) {
            // Row 0 lies at 1,000,000 ms, row 1 at 1,030,000 and so on, with the same times for
            // each device. The factor is widened first because an int product would overflow from
            // i = 71,583 on.
            insert.bind(1, static_cast<int64_t>(1'000'000 + qint64(i) * 30'000));
            insert.bind(2, key);
            insert.bind(3, key);
            // Cycles through 10 to 16, so neighbouring rows differ in power.
            insert.bind(4, 10.0 + i % 7);
            insert.exec();
            // SQLite refuses new bindings on a statement that has been stepped and not reset, so
            // the next round depends on this.
            insert.reset();
        }
    }
    transaction.commit();
}

}  // namespace

class BackgroundSampleLoaderTest : public StoreFileTest {
protected:
    void SetUp() override
    {
        m_container = open();
        // Saved out of time order and with the two devices mixed, so the expected lists below come
        // out right only if the read both sorts by time and filters by device.
        saveSamples(m_container->mainContext(), {makeSample(3000, mac), makeSample(1000, phone), makeSample(2000, mac),
                                                 makeSample(2500, phone), makeSample(9000, mac)});
    }

    StoreContext& context() { return m_container->mainContext(); }

    std::unique_ptr<StoreContainer> m_container;
};

TEST_F(BackgroundSampleLoaderTest, ReadsTheSamplesTheRepositoryGives)
{
    struct Case {
        TimeRange range;
        std::optional<QString> key;
        QList<qint64> expected;
    };
    // The cases cover all devices, both inclusive ends, one device, a range just inside its
    // neighbours (2001 to 2999 leaves 2500), and a gap between samples. The empty gap must still
    // be answered through loaded, with an empty list.
    const QList<Case> cases{
        {range(0, 10'000), std::nullopt, {1000, 2000, 2500, 3000, 9000}},
        {range(1000, 3000), std::nullopt, {1000, 2000, 2500, 3000}},
        {range(0, 10'000), mac, {2000, 3000, 9000}},
        {range(2001, 2999), phone, {2500}},
        {range(3001, 8999), std::nullopt, {}},
    };
    BackgroundSampleLoader loader(context());
    Answers answers(loader);
    for (const auto& c : cases) {
        const quint64 request = loader.load({c.range, c.key}, recordTimes());
        // Each answer is awaited before the next load, because a newer request would replace one
        // still in progress and its answer would not come.
        ASSERT_TRUE(QTest::qWaitFor([&] { return answers.loaded.contains(request); }, 10'000));
        EXPECT_EQ(answers.last.times, c.expected);
        // Runs the same query directly on the repository, so a change that makes the two ways of
        // reading differ is caught even if the expected list is adjusted.
        EXPECT_EQ(answers.last.times, times(HistoryRepository(context()).samples(c.range, c.key)));
        if (c.key) {
            for (const auto& key : answers.last.keys)
                EXPECT_EQ(key, *c.key);
        }
    }
    EXPECT_TRUE(answers.failed.isEmpty());
}

TEST_F(BackgroundSampleLoaderTest, ComputesOnItsOwnThreadAndAnswersFromTheEventLoop)
{
    BackgroundSampleLoader loader(context());
    Answers answers(loader);
    // Records the argument of each loadingChanged. One load should give exactly two entries: true
    // when it starts and false when it ends.
    QSignalSpy busy(&loader, &BackgroundSampleLoader::loadingChanged);

    const quint64 request = loader.load({range(0, 10'000), std::nullopt}, recordTimes());

    // Numbering starts at 1 for each loader. Other tests rely on this when they expect request 1
    // or 2 by number.
    EXPECT_EQ(request, 1u);
    EXPECT_TRUE(loader.isLoading());
    EXPECT_EQ(answers.count(), 0);  // never from inside load()
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.count() == 1; }, 10'000));
    EXPECT_EQ(answers.loaded, QList<quint64>{1});
    EXPECT_NE(answers.last.thread, QThread::currentThreadId());
    EXPECT_FALSE(loader.isLoading());
    // An assertion rather than an expectation, since the next two lines index into the list.
    ASSERT_EQ(busy.size(), 2);
    EXPECT_TRUE(busy.at(0).at(0).toBool());
    EXPECT_FALSE(busy.at(1).at(0).toBool());
}

TEST_F(BackgroundSampleLoaderTest, OnlyTheNewestRequestIsAnswered)
{
    BackgroundSampleLoader loader(context());
    Answers answers(loader);
    std::promise<void> started;
    std::promise<void> release;
    // A shared future can be copied into the lambda below; a plain std::future would make that
    // lambda move-only.
    auto released = release.get_future().share();
    // The first computation is held until the second request is in.
    loader.load({range(0, 10'000), std::nullopt}, [&started, released](QList<PowerSample>&& samples) -> std::any {
        started.set_value();
        released.wait();
        return Seen{times(samples), {}, QThread::currentThreadId()};
    });
    // Returns once the first request is inside its computation, with its read already done. The
    // two later loads therefore meet a request that is too far along to be stopped in its read,
    // and its finished result has to be dropped.
    started.get_future().wait();
    const quint64 second = loader.load({range(0, 10'000), mac}, recordTimes());
    const quint64 third = loader.load({range(0, 10'000), phone}, recordTimes());
    // Comes after both loads, so by the time the first computation returns, its request is
    // certainly out of date.
    release.set_value();

    // Waits for any answer at all, not for the third in particular, so that a wrong answer
    // arriving first is seen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.count() > 0; }, 10'000));
    // Answers are posted in order, so a late one of an older request would
    // have come first.
    EXPECT_EQ(answers.loaded, QList<quint64>{third});
    EXPECT_TRUE(answers.failed.isEmpty());
    // The two phone samples, which shows that the result belongs to the third request and not to
    // the mac query before it.
    EXPECT_EQ(answers.last.times, (QList<qint64>{1000, 2500}));
    EXPECT_GT(third, second);
    EXPECT_EQ(loader.latestRequest(), third);
}

TEST_F(BackgroundSampleLoaderTest, SeesWhatTheMainContextSavesAfterwards)
{
    BackgroundSampleLoader loader(context());
    Answers answers(loader);
    loader.load({range(0, 100'000), mac}, recordTimes());
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.count() == 1; }, 10'000));
    EXPECT_EQ(answers.last.times.size(), 3);

    // The loader has already read once and stays alive across this save, so the second load must
    // pick up rows committed after its first read.
    saveSamples(context(), {makeSample(50'000, mac)});
    loader.load({range(0, 100'000), mac}, recordTimes());
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.count() == 2; }, 10'000));
    EXPECT_EQ(answers.last.times, (QList<qint64>{2000, 3000, 9000, 50'000}));
}

TEST_F(BackgroundSampleLoaderTest, AnUnreadableStoreIsReportedAndTheNextLoadTriesAgain)
{
    // Neither the folder nor the file is there yet, so the loader has to report the failure and
    // not create an empty store.
    const QString missing = path(QStringLiteral("elsewhere/none.store"));
    BackgroundSampleLoader loader(context(), missing);
    Answers answers(loader);
    // Atomic because the lambda would set it on the worker thread. It must stay false: with no
    // samples read there is nothing to compute.
    std::atomic<bool> computed = false;
    loader.load({range(0, 10'000), std::nullopt}, [&computed](QList<PowerSample>&&) -> std::any {
        computed = true;
        return {};
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.count() == 1; }, 10'000));
    EXPECT_EQ(answers.failed, QList<quint64>{1});
    EXPECT_EQ(answers.lastMessage.toStdString(), "la carpeta o el archivo no existe");
    EXPECT_FALSE(computed);
    EXPECT_FALSE(loader.isLoading());

    // The store appears where the loader looks.
    auto other = StoreContainer::open(missing);
    // Opening the container above creates the store at the missing path. The row must be saved to
    // reach the file, since the loader was built on a different context and cannot see pending
    // changes here.
    HistoryRepository(other->mainContext()).insert({makeSample(4000, phone)});
    other->mainContext().save();
    loader.load({range(0, 10'000), std::nullopt}, recordTimes());
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.count() == 2; }, 10'000));
    // The failed load used up number 1, so the retry on the same loader is request 2.
    EXPECT_EQ(answers.loaded, QList<quint64>{2});
    EXPECT_EQ(answers.last.times, QList<qint64>{4000});
}

TEST_F(BackgroundSampleLoaderTest, AFileThatIsNoStoreIsReportedAsDamaged)
{
    const QString other = path(QStringLiteral("other.store"));
    QFile file(other);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A run of the letter x lacks the header that SQLite expects at the start of a database, so
    // the file exists and opens but is rejected when read.
    file.write(QByteArray(8192, 'x'));
    // Closing flushes the buffered bytes, so the loader finds the full content on disk.
    file.close();
    BackgroundSampleLoader loader(context(), other);
    Answers answers(loader);
    loader.load({range(0, 10'000), std::nullopt}, recordTimes());
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.count() == 1; }, 10'000));
    EXPECT_EQ(answers.failed, QList<quint64>{1});
    EXPECT_EQ(answers.lastMessage.toStdString(), "el almacén de datos está dañado");
}

TEST_F(BackgroundSampleLoaderTest, ADamagedStoreIsReportedAsDamaged)
{
    // Done after SetUp has opened and filled the store, so it is the loader's later read that runs
    // into the damage.
    ASSERT_TRUE(damagePagesAfterTheFirst(storePath()));
    BackgroundSampleLoader loader(context());
    Answers answers(loader);
    loader.load({range(0, 10'000), std::nullopt}, recordTimes());
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.count() == 1; }, 10'000));
    EXPECT_EQ(answers.failed, QList<quint64>{1});
    EXPECT_EQ(answers.lastMessage.toStdString(), "el almacén de datos está dañado");
}

// The worker reads through a connection of its own; what it finds wrong with
// the file is still known where the window looks, on the main context.
TEST_F(BackgroundSampleLoaderTest, DamageTheWorkerFindsIsNotedOnTheMainContextAndAMissingFileIsNot)
{
    BackgroundSampleLoader elsewhere(context(), path(QStringLiteral("elsewhere/none.store")));
    Answers missing(elsewhere);
    elsewhere.load({range(0, 10'000), std::nullopt}, recordTimes());
    ASSERT_TRUE(QTest::qWaitFor([&] { return missing.count() == 1; }, 10'000));
    EXPECT_EQ(missing.failed, QList<quint64>{1});
    // A missing file is a failure of the request but says nothing about the state of the context's
    // own store, so no damage may be noted.
    EXPECT_EQ(context().damage(), std::nullopt);

    ASSERT_TRUE(damagePagesAfterTheFirst(storePath()));
    // Connected before the load, so that the first announcement is counted.
    QSignalSpy found(&context(), &StoreContext::damageFound);
    BackgroundSampleLoader loader(context());
    Answers answers(loader);
    loader.load({range(0, 10'000), std::nullopt}, recordTimes());
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.count() == 1; }, 10'000));
    EXPECT_EQ(context().damage(), QStringLiteral("el almacén de datos está dañado"));
    // The signal is awaited separately: damage() is already set when the answer is in, but
    // damageFound may still be on its way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return found.count() == 1; }, 10'000));

    // Found again, it is not announced again.
    loader.load({range(0, 10'000), std::nullopt}, recordTimes());
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.count() == 2; }, 10'000));
    // Gives a second announcement, if one were queued behind the answer, the chance to arrive
    // before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(found.count(), 1);
}

// Its English words go to the log; the screen gets a Spanish sentence.
TEST_F(BackgroundSampleLoaderTest, AnExceptionFromTheComputationIsReportedInGeneralTermsAndLogged)
{
    // Has to exist before the load, or the message logged during it would be missed.
    LogCapture log;
    BackgroundSampleLoader loader(context());
    Answers answers(loader);
    // The throw happens on the worker thread, where an exception that escaped would end the
    // program. The loader must turn it into a failed signal.
    loader.load({range(0, 10'000), std::nullopt},
                [](QList<PowerSample>&&) -> std::any { throw std::runtime_error("std::bad_array_new_length"); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.count() == 1; }, 10'000));
    EXPECT_EQ(answers.failed, QList<quint64>{1});
    EXPECT_EQ(answers.lastMessage, QStringLiteral("se produjo un error inesperado"));
    EXPECT_EQ(log.count("persistence", "Lectura del historial: std::bad_array_new_length"), 1);
}

TEST_F(BackgroundSampleLoaderTest, AStoreInMemoryIsReadThroughItsContextUnsavedSamplesIncluded)
{
    auto memory = StoreContainer::openInMemory();
    HistoryRepository repository(memory->mainContext());
    saveSamples(memory->mainContext(), {makeSample(1000, mac), makeSample(2000, phone)});
    // Its time lies between the two saved samples, so the expected 1000, 1500, 2000 also shows
    // that pending samples are sorted in among the stored ones.
    repository.insert({makeSample(1500, mac)});  // left unsaved

    BackgroundSampleLoader loader(memory->mainContext());
    Answers answers(loader);
    loader.load({range(0, 10'000), std::nullopt}, recordTimes());
    // Reading through the context does not make the answer immediate: it still arrives through the
    // event loop, and the computation still runs on another thread, as checked below.
    EXPECT_EQ(answers.count(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.count() == 1; }, 10'000));
    EXPECT_EQ(answers.loaded, QList<quint64>{1});
    EXPECT_EQ(answers.last.times, (QList<qint64>{1000, 1500, 2000}));
    EXPECT_NE(answers.last.thread, QThread::currentThreadId());

    loader.load({range(0, 10'000), phone}, recordTimes());
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.count() == 2; }, 10'000));
    EXPECT_EQ(answers.last.times, QList<qint64>{2000});
}

class BackgroundSampleLoaderLargeStoreTest : public StoreFileTest {
protected:
    // Four devices with 50,000 rows each make 200,000 rows.
    static constexpr int devices = 4;
    static constexpr int perDevice = 50'000;

    void SetUp() override
    {
        // Opened and closed at once to lay out the tables in the file, which bulkInsert then fills
        // through its own connection.
        StoreContainer::open(storePath()).reset();
        bulkInsert(storePath(), devices, perDevice);
        m_container = open();
    }

    std::unique_ptr<StoreContainer> m_container;
};

// The long read's first look at whether it is still wanted waits until a
// newer request is in, so it must stop at that very look: a read that ran on
// would look thousands of times more.
TEST_F(BackgroundSampleLoaderLargeStoreTest, ALongReadIsAbandonedForANewerRequest)
{
    BackgroundSampleLoader loader(m_container->mainContext());
    Answers answers(loader);
    // Fulfilled by the worker when the long read is under way; superseded below is its
    // counterpart, fulfilled by the test once the newer request is in.
    std::promise<void> underWay;
    std::promise<void> superseded;
    auto replaced = superseded.get_future().share();
    std::atomic<int> longReadLooks = 0;
    std::atomic<int> longComputations = 0;
    // Set before the load so that the first look is not missed. The probe runs on the worker: if
    // it ran on the test's thread, replaced.wait() would block the very code that is to release
    // it.
    loader.setProgressProbe([&, replaced](quint64 request) {
        // Request 1 is the long read. The newer one passes through unhindered and uncounted.
        if (request != 1)
            return;
        // The old value is tested, so the first look alone enters. A second set_value() on the
        // same promise would throw.
        if (longReadLooks++ == 0) {
            underWay.set_value();
            replaced.wait();
        }
    });
    loader.load({range(0, std::numeric_limits<qint64>::max()), std::nullopt},
                [&longComputations](QList<PowerSample>&&) -> std::any {
                    ++longComputations;
                    return {};
                });
    underWay.get_future().wait();
    // The range ends exactly on the second row of meter.1, so two rows are expected: 1,000,000 and
    // 1,030,000.
    const quint64 newest = loader.load({range(0, 1'000'000 + 30'000), QStringLiteral("meter.1")}, recordTimes());
    superseded.set_value();

    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.count() > 0; }, 30'000));
    EXPECT_EQ(answers.loaded, QList<quint64>{newest});
    EXPECT_TRUE(answers.failed.isEmpty());  // stopping the older read is no failure
    EXPECT_EQ(answers.last.times, (QList<qint64>{1'000'000, 1'030'000}));
    // An abandoned read must not reach its compute function, not even with part of the rows.
    EXPECT_EQ(longComputations, 0);
    EXPECT_EQ(longReadLooks, 1);
}

// A read cut short by the loader's end looks far fewer times than the same
// read left to finish.
TEST_F(BackgroundSampleLoaderLargeStoreTest, DestroyingItDuringALoadStopsTheReadEarly)
{
    const Request everything{range(0, std::numeric_limits<qint64>::max()), std::nullopt};
    std::atomic<int> fullLooks = 0;
    {
        BackgroundSampleLoader loader(m_container->mainContext());
        Answers answers(loader);
        // Counts the looks of an undisturbed read, as the measure for the interrupted one below.
        loader.setProgressProbe([&](quint64) { ++fullLooks; });
        loader.load(everything, recordTimes());
        ASSERT_TRUE(QTest::qWaitFor([&] { return answers.count() == 1; }, 60'000));
        ASSERT_EQ(answers.loaded.size(), 1);
    }

    bool answered = false;
    // Declared outside the block, like the promise, so that both outlive the loader whose probe
    // refers to them.
    std::atomic<int> cutLooks = 0;
    std::promise<void> underWay;
    {
        BackgroundSampleLoader loader(m_container->mainContext());
        QObject::connect(&loader, &BackgroundSampleLoader::loaded, [&] { answered = true; });
        QObject::connect(&loader, &BackgroundSampleLoader::failed, [&] { answered = true; });
        loader.setProgressProbe([&](quint64) {
            if (cutLooks++ == 0)
                underWay.set_value();
        });
        loader.load(everything, recordTimes());
        // Makes sure the read has begun before the closing brace destroys the loader; otherwise
        // there might be no read to cut short.
        underWay.get_future().wait();
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(answered);  // nothing is delivered for a loader that is gone
    // How far the read gets before it stops depends on timing, so the check asks for less than
    // half of the full count and not for a fixed number.
    EXPECT_LT(cutLooks, fullLooks / 2) << "a full read looks " << fullLooks << " times";
}

TEST_F(BackgroundSampleLoaderLargeStoreTest, ReadsEveryRowOfALongRange)
{
    BackgroundSampleLoader loader(m_container->mainContext());
    Answers answers(loader);
    loader.load({range(0, std::numeric_limits<qint64>::max()), std::nullopt},
                [](QList<PowerSample>&& samples) -> std::any {
                    // Here times carries a single number, the row count, which spares copying
                    // 200,000 times into the answer.
                    return Seen{{qint64(samples.size())}, {}, QThread::currentThreadId()};
                });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.count() == 1; }, 60'000));
    EXPECT_EQ(answers.last.times, QList<qint64>{qint64(devices) * perDevice});
}
