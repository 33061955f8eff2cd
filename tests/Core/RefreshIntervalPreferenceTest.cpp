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
    QVariant stored;
    double expected;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// A preference file another program (or the import of an earlier version's
// file) wrote, read back as the application reads it at start-up.
class StoredRefreshInterval : public ::testing::TestWithParam<Case> {
protected:
    QString path() const { return dir.filePath(QStringLiteral("prefs.plist")); }

    QTemporaryDir dir;
};

}  // namespace

TEST_P(StoredRefreshInterval, IsOneOfTheChoicesTheSettingsOffer)
{
    {
        PreferenceStore writer(path());
        ASSERT_TRUE(writer.setValue(QStringLiteral("refreshInterval"), GetParam().stored));
    }
    PreferenceStore prefs(path());
    ASSERT_TRUE(prefs.object(QStringLiteral("refreshInterval"))) << "the file keeps what was written";
    const AppSettings settings(prefs);

    EXPECT_EQ(settings.refreshInterval(), GetParam().expected);
    EXPECT_TRUE(AppSettings::refreshOptions().contains(settings.refreshInterval()));
    // Monitoring runs at the interval the screen shows.
    EXPECT_EQ(MonitoringScheduler::refreshIntervalSeconds(settings), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    File, StoredRefreshInterval,
    ::testing::Values(Case{"ABillionSecondsIsTheDefault", 1e9, 5}, Case{"HugeIsTheDefault", 1e308, 5},
                      Case{"InfinityIsTheDefault", std::numeric_limits<double>::infinity(), 5},
                      Case{"NegativeIsTheDefault", -5.0, 5}, Case{"ZeroIsTheDefault", 0.0, 5},
                      Case{"NotANumberIsTheDefault", std::numeric_limits<double>::quiet_NaN(), 5},
                      Case{"BetweenTwoChoicesIsTheDefault", 7.0, 5}, Case{"TwoSecondsIsKept", 2.0, 2},
                      Case{"AMinuteAsAnIntegerIsKept", qint64(60), 60}, Case{"ThirtySecondsIsKept", 30.0, 30}),
    CaseName());
