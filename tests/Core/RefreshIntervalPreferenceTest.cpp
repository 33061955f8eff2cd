/*
 * Writes one value under refreshInterval to a preference file, reads it back through a new
 * PreferenceStore and AppSettings, and checks the interval that the settings and
 * MonitoringScheduler give. Numbers from 1 to 3600 come through unchanged, while the other cases
 * give the default of 5 seconds.
 */
#include "Core/AppSettings.h"
#include "Core/MonitoringScheduler.h"
#include "Platform/PreferenceStore.h"

#include "Support/CaseName.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <limits>

namespace {

struct Case {
    const char* name;
    // A QVariant, because the stored type matters as well: 10 as text gives the default.
    QVariant stored;
    double expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// A preference file another program (or the import of an earlier version's
// file) wrote, read back as the application reads it at start-up.
class StoredRefreshInterval : public ::testing::TestWithParam<Case> {
protected:
    QString path() const { return dir.filePath(QStringLiteral("prefs.plist")); }

    QTemporaryDir dir;
};

}  // namespace

TEST_P(StoredRefreshInterval, IsUsedAsStoredFromOneSecondToAnHour)
{
    {
        // The writer is gone before the second store opens, so the value has to come from the
        // file.
        PreferenceStore writer(path());
        ASSERT_TRUE(writer.setValue(QStringLiteral("refreshInterval"), GetParam().stored));
    }
    PreferenceStore prefs(path());
    // Without this check a value that never reached the file would pass as one turned down for the
    // default.
    ASSERT_TRUE(prefs.object(QStringLiteral("refreshInterval"))) << "the file keeps what was written";
    const AppSettings settings(prefs);

    EXPECT_EQ(settings.refreshInterval(), GetParam().expected);
    // Monitoring runs at the interval read.
    EXPECT_EQ(MonitoringScheduler::refreshIntervalSeconds(settings), GetParam().expected);
}

// No kept case expects 5, so none can pass by falling back to the default. NaN compares false with
// both bounds, so a test for "below 1 or above 3600" alone would let it through.
INSTANTIATE_TEST_SUITE_P(
    File, StoredRefreshInterval,
    ::testing::Values(Case{"OneSecondIsKept", 1.0, 1}, Case{"TwoAndAHalfSecondsAreKept", 2.5, 2.5},
                      Case{"TwoMinutesAreKept", 120.0, 120}, Case{"AnHourIsKept", 3600.0, 3600},
                      Case{"AnHourAsAnIntegerIsKept", qint64(3600), 3600}, Case{"BetweenTwoChoicesIsKept", 7.0, 7},
                      Case{"TwoSecondsIsKept", 2.0, 2}, Case{"AMinuteAsAnIntegerIsKept", qint64(60), 60},
                      Case{"ThirtySecondsIsKept", 30.0, 30}, Case{"HalfASecondIsTheDefault", 0.5, 5},
                      Case{"JustOverAnHourIsTheDefault", 3600.5, 5}, Case{"ABillionSecondsIsTheDefault", 1e9, 5},
                      Case{"HugeIsTheDefault", 1e308, 5},
                      Case{"InfinityIsTheDefault", std::numeric_limits<double>::infinity(), 5},
                      Case{"MinusInfinityIsTheDefault", -std::numeric_limits<double>::infinity(), 5},
                      Case{"NegativeIsTheDefault", -5.0, 5}, Case{"ZeroIsTheDefault", 0.0, 5},
                      Case{"NotANumberIsTheDefault", std::numeric_limits<double>::quiet_NaN(), 5},
                      Case{"ATextIsTheDefault", QStringLiteral("text"), 5},
                      Case{"ANumberAsTextIsTheDefault", QStringLiteral("10"), 5},
                      Case{"ABooleanIsTheDefault", true, 5}),
    CaseName());
