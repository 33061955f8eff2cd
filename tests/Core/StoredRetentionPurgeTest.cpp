/*
 * Writes a preference file with a retention setting and a store with samples of known ages, purges
 * once at a fixed time, then reopens the store and counts what is left. Each case follows the
 * setting all the way: from plist text through PreferenceStore to AppSettings::retentionDays(),
 * and from there through HistoryRetention to the rows in the file. Both ends are checked, the days
 * read and the samples kept.
 */
#include "Core/AppSettings.h"
#include "Core/HistoryRetention.h"
#include "Data/SamplePredicate.h"
#include "Data/SampleRecord.h"
#include "Data/StoreContainer.h"
#include "Data/StoreContext.h"
#include "Platform/PreferenceStore.h"

#include "Support/CaseName.h"
#include "Support/SavedSamples.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <climits>
#include <optional>
#include <vector>

namespace {

constexpr double hour = 3600;
constexpr double day = 86400;

struct Aged {
    double seconds;  // the sample's age at the purge
    bool kept;
};

struct Case {
    const char* name;
    // Raw XML, so the element's type is part of the case: 30 as a real is read as 30, but 30 as a
    // string gives the default.
    std::optional<QByteArray> stored;  // the plist element under "retentionDays"; none: no key
    // What retentionDays() must return: 90 where the stored value is not taken, INT_MAX where it
    // is too large for an int.
    int read;
    std::vector<Aged> samples;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// A preference file as another program (or a hand) left it and a store file
// of samples of several ages, both in a temporary folder; the retention
// purges once, as at the first tick.
class StoredRetention : public ::testing::TestWithParam<Case> {
protected:
    QString prefsPath() const { return dir.filePath(QStringLiteral("config/org.example.plist")); }

    // Every sample gets its own device key, made from its index, so that the test can later ask
    // for each one by itself.
    void storeSamples(StoreContext& context)
    {
        QList<PowerSample> samples;
        for (std::size_t i = 0; i < GetParam().samples.size(); ++i) {
            PowerSample sample;
            // An age greater than the time since 1970 gives a timestamp before it, which the cases
            // with 22,000 and 80,000 days rely on.
            sample.timestamp = addSeconds(now, -GetParam().samples[i].seconds);
            sample.deviceKey = deviceKey(i);
            sample.deviceName = sample.deviceKey;
            sample.inputPower = 5;
            sample.inputPowerSource = DataSource::measured;
            samples.append(sample);
        }
        saveSamples(context, samples);
    }

    static QString deviceKey(std::size_t index) { return QStringLiteral("usb.%1").arg(index); }

    QTemporaryDir dir;
    // 2023-11-14: a retention of 19,676 days reaches back to 1970.
    Timestamp now = timestampFromMSecs(1'700'000'000'000);
};

}  // namespace

TEST_P(StoredRetention, IsReadAndPurgedBy)
{
    // Stays empty when the case has no value: the file is then a valid plist without the key,
    // which is not the same as a stored zero.
    QByteArray entries;
    if (GetParam().stored)
        entries = "<key>retentionDays</key>" + *GetParam().stored;
    writeFile(prefsPath(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries
                               + "</dict></plist>\n");
    PreferenceStore prefs(prefsPath());
    const AppSettings settings(prefs);
    // Shows that the file was parsed. A file that could not be read might give the default too,
    // and the default cases would then prove nothing.
    ASSERT_FALSE(settings.preferencesUnreadable());
    EXPECT_EQ(settings.retentionDays(), GetParam().read);

    const QString storePath = dir.filePath(QStringLiteral("data/Ohmcrest.store"));
    {
        // The block closes the store after the purge, so the counts below come from the reopened
        // file and not from objects left in the first context.
        const auto container = StoreContainer::open(storePath);
        storeSamples(container->mainContext());
        HistoryRetention(container->mainContext(), settings).purgeIfNeeded(now);
    }
    // What the file holds once the store is closed.
    const auto container = StoreContainer::open(storePath);
    // One sample was stored per key, so a count is 1 if it was kept and 0 if it was purged.
    for (std::size_t i = 0; i < GetParam().samples.size(); ++i) {
        SamplePredicate predicate;
        predicate.deviceKey = deviceKey(i);
        EXPECT_EQ(container->mainContext().fetchCount<SampleRecord>(predicate), GetParam().samples[i].kept ? 1 : 0)
            << "a sample " << GetParam().samples[i].seconds / day << " days old";
    }
}

// Most pairs lie one day either side of the limit, such as 61 and 59 days for a retention of 60;
// the default cases use 91 and 89, so the purge is seen to work with the same 90 days that were
// read. The fixed time is about 19,676 days after the start of 1970: 19,000 days back is still
// some 676 days after it and purges, while 20,000 days back is some 324 days before it and purges
// nothing.
INSTANTIATE_TEST_SUITE_P(
    File, StoredRetention,
    ::testing::Values(
        Case{"OneDay", "<integer>1</integer>", 1, {{2 * day, false}, {12 * hour, true}}},
        Case{"SixtyDays", "<integer>60</integer>", 60, {{61 * day, false}, {59 * day, true}}},
        Case{"TenYears", "<integer>3650</integer>", 3650, {{3651 * day, false}, {3649 * day, true}}},
        Case{"ThirtyAsAReal", "<real>30</real>", 30, {{31 * day, false}, {29 * day, true}}},
        Case{"AChoice", "<integer>180</integer>", 180, {{181 * day, false}, {179 * day, true}}},
        Case{"NoKeyIsTheDefault", std::nullopt, 90, {{91 * day, false}, {89 * day, true}}},
        Case{"ZeroIsTheDefault", "<integer>0</integer>", 90, {{91 * day, false}, {89 * day, true}}},
        Case{"MinusSevenIsTheDefault", "<integer>-7</integer>", 90, {{91 * day, false}, {89 * day, true}}},
        Case{"AFractionIsTheDefault", "<real>30.5</real>", 90, {{91 * day, false}, {89 * day, true}}},
        Case{"ATextIsTheDefault", "<string>text</string>", 90, {{91 * day, false}, {89 * day, true}}},
        Case{"ANumberAsTextIsTheDefault", "<string>30</string>", 90, {{91 * day, false}, {89 * day, true}}},
        Case{"ABooleanIsTheDefault", "<true/>", 90, {{91 * day, false}, {89 * day, true}}},
        // Reaching back to a year after 1970: purged by.
        Case{"NineteenThousandDays", "<integer>19000</integer>", 19000, {{19001 * day, false}, {18999 * day, true}}},
        // Reaching back before 1970: everything is kept, even a sample whose
        // time lies before then.
        Case{"TwentyThousandDays", "<integer>20000</integer>", 20000, {{22000 * day, true}, {day, true}}},
        Case{"LargestInt", "<integer>2147483647</integer>", INT_MAX, {{80000 * day, true}, {day, true}}},
        Case{"HugeInteger", "<integer>9223372036854775807</integer>", INT_MAX, {{80000 * day, true}, {day, true}}},
        Case{"HugeReal", "<real>1e308</real>", INT_MAX, {{80000 * day, true}, {day, true}}}),
    CaseName());
