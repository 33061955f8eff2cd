/*
 * Checks which stored samples a monitoring round deletes as too old, depending on the preference
 * file found at start-up. A case writes a file or leaves none, calls start() to build the settings
 * and the service over it, stores a sample 200 days old and runs a round. If the file cannot be
 * read, the sample must survive, since the user's retention is unknown. If it can be read, or is
 * missing, the retention decides. The sample store is shared by all cases of a test, while the
 * settings and the service are rebuilt.
 */
#include "Core/MonitoringService.h"

#include "Core/MonitoringTestSupport.h"
#include "Support/ManualClock.h"
#include "Support/SavedSamples.h"
#include "Support/TestFiles.h"

#include <QDir>

#include <algorithm>
#include <climits>

using namespace MonitoringTest;

namespace {

constexpr double day = 86400;

// The entries go in unescaped, which lets a case plant broken XML inside an otherwise valid
// property list.
QByteArray preferences(const QByteArray& entries)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries + "</dict></plist>\n";
}

QByteArray keepingAYear(const QByteArray& extra = {})
{
    return preferences("<key>retentionDays</key><integer>365</integer>" + extra);
}

// A service over the preference file a case leaves at prefsPath before it
// builds the settings, as the application finds it at start-up.
class UnreadablePreferencesPurgeTest : public ::testing::Test {
protected:
    QString prefsPath() const { return dir.filePath(QStringLiteral("config/org.example.plist")); }

    // Plays an application start, and may be called again in the same test. The old objects go in
    // reverse order of use, service first, so none outlives what it was built on. The store and
    // the clock are kept, so samples carry over. The file must be written before this call,
    // because the preferences are opened here.
    void start()
    {
        service.reset();
        notifications.reset();
        settings.reset();
        prefs = std::make_unique<PreferenceStore>(prefsPath());
        settings = std::make_unique<AppSettings>(*prefs);
        auto center = std::make_unique<FakeCenter>();
        notifications = std::make_unique<NotificationService>(std::move(center));
        service = std::make_unique<MonitoringService>(container->mainContext(), *settings, *notifications,
                                                      MonitoringService::Providers{mac, usb, bt}, manual, clock);
    }

    void storeSampleAged(double seconds, const QString& key)
    {
        PowerSample sample;
        sample.timestamp = addSeconds(clock.now(), -seconds);
        sample.deviceKey = key;
        sample.deviceName = key;
        sample.inputPower = 5;
        sample.inputPowerSource = DataSource::measured;
        saveSamples(container->mainContext(), {sample});
    }

    // Looks for the key among the stored samples, so keys must be unique for each case or a
    // leftover from an earlier one would count.
    bool holds(const QString& key)
    {
        const auto samples = container->mainContext().fetchSampleValues({{}, true});
        return std::any_of(samples.cbegin(), samples.cend(), [&](const PowerSample& s) { return s.deviceKey == key; });
    }

    void tickAfter(double seconds)
    {
        clock.advance(seconds);
        ASSERT_TRUE(finishes(service->tick()));
    }

    QTemporaryDir dir;
    std::unique_ptr<StoreContainer> container = StoreContainer::openInMemory();
    ManualClock clock{timestampFromMSecs(1'700'000'000'000)};
    std::shared_ptr<FakeProvider> mac = std::make_shared<FakeProvider>(QStringLiteral("mac.battery"), 1);
    std::shared_ptr<FakeProvider> usb = std::make_shared<FakeProvider>(QStringLiteral("usb.devices"), 15);
    std::shared_ptr<FakeProvider> bt = std::make_shared<FakeProvider>(QStringLiteral("bluetooth.hid"), 60);
    std::shared_ptr<ManualDeviceProvider> manual = std::make_shared<ManualDeviceProvider>();
    std::unique_ptr<PreferenceStore> prefs;
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<NotificationService> notifications;
    std::unique_ptr<MonitoringService> service;
};

}  // namespace

TEST_F(UnreadablePreferencesPurgeTest, HistoryIsKeptWhileThePreferenceFileCannotBeRead)
{
    const QByteArray padding(2 * 1024 * 1024, ' ');
    // Three of these leave no valid property list. The third is well formed with 2 MiB of spaces
    // after it, so only its size can make it unreadable. Where a year is written, the reported 90
    // shows that even an intact entry is not picked out.
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"a bare ampersand", keepingAYear("<key>selectedChargerID</key><string>Tom & Jerry</string>")},
        {"binary garbage", QByteArray::fromHex("62706c6973743030ff00fe01fd02fc03fb04fa05f906f807f708f609f50af40b")},
        {"too large", keepingAYear() + padding},
        {"an empty file", QByteArray()},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        writeFile(prefsPath(), bytes);
        start();
        EXPECT_TRUE(settings->preferencesUnreadable());
        // The default is what makes the test meaningful: 200 days is more than 90, so a purge by
        // this value would delete the sample. That it is still there shows the purge was held
        // back.
        EXPECT_EQ(settings->retentionDays(), 90) << "the default stands in";
        const QString old = QStringLiteral("usb.old.") + QString::fromLatin1(name);
        storeSampleAged(200 * day, old);

        tickAfter(0);
        EXPECT_TRUE(holds(old));
        // A write during the session replaces the file; the values read at
        // start-up were still not the user's.
        settings->setRefreshInterval(10);
        // By now the file on disk is readable, but the service still runs on what was read at
        // start-up, so the history must survive this round too.
        tickAfter(7 * 3600);
        EXPECT_TRUE(holds(old));
        // Removes the file with its folder, so the next case starts without either.
        QDir(dir.filePath(QStringLiteral("config"))).removeRecursively();
    }
}

// A retention that is none of the choices is no unreadable file: the history
// is purged by what it reads as at once, a hand-set figure by itself and a
// figure that is no retention by the default 90 days.
TEST_F(UnreadablePreferencesPurgeTest, ARetentionOutsideTheChoicesPurgesByWhatItReadsAs)
{
    struct Case {
        QByteArray stored;
        int read;
        bool twoHundredDaysKept;
    };
    // A whole number above zero counts as it stands: 3650 keeps the 200-day-old sample and 1
    // deletes it. A huge real is capped at INT_MAX and keeps it. The negative figure and the text
    // "30" are not taken as retentions and give 90, which deletes it.
    for (const Case& c : {Case{"<integer>3650</integer>", 3650, true}, Case{"<integer>-5</integer>", 90, false},
                          Case{"<real>1e308</real>", INT_MAX, true}, Case{"<integer>1</integer>", 1, false},
                          Case{"<string>30</string>", 90, false}}) {
        SCOPED_TRACE(c.stored.toStdString());
        writeFile(prefsPath(), preferences("<key>retentionDays</key>" + c.stored));
        start();
        EXPECT_FALSE(settings->preferencesUnreadable());
        EXPECT_EQ(settings->retentionDays(), c.read);
        const QString old = QStringLiteral("usb.old.") + QString::fromLatin1(c.stored);
        storeSampleAged(200 * day, old);
        tickAfter(0);
        EXPECT_EQ(holds(old), c.twoHundredDaysKept);
        QDir(dir.filePath(QStringLiteral("config"))).removeRecursively();
    }
}

TEST_F(UnreadablePreferencesPurgeTest, AReadableOrMissingFileLetsThePurgeRun)
{
    struct Case {
        const char* name;
        std::optional<QByteArray> file;
        bool oldKept;
    };
    // A missing file is not an unreadable one: there is no choice of the user's to lose, so the
    // default of 90 days applies and the old sample goes.
    const std::vector<Case> cases = {
        {"a year kept", keepingAYear(), true},
        {"a month kept", preferences("<key>retentionDays</key><integer>30</integer>"), false},
        {"no file: 90 days", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.file)
            writeFile(prefsPath(), *c.file);
        start();
        EXPECT_FALSE(settings->preferencesUnreadable());
        const QString old = QStringLiteral("usb.old.") + QString::fromLatin1(c.name);
        const QString recent = QStringLiteral("usb.recent.") + QString::fromLatin1(c.name);
        storeSampleAged(200 * day, old);
        // A day is within the retention of every case, so this sample shows that the purge goes by
        // age and does not empty the store.
        storeSampleAged(day, recent);
        tickAfter(0);
        EXPECT_EQ(holds(old), c.oldKept);
        EXPECT_TRUE(holds(recent));
        QDir(dir.filePath(QStringLiteral("config"))).removeRecursively();
    }
}
