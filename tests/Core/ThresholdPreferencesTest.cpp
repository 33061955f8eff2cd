/*
 * Writes alert thresholds into a preference file, reads them back through the settings and checks
 * that what comes out lies within each threshold's range. The table test goes from file to getter
 * to alert rules, so the value shown and the value evaluated cannot drift apart. The last test
 * follows one such value further, through the dispatcher to the stored alert event. In both, the
 * writing store is gone before a second one opens the file, so the values come from disk and not
 * from memory.
 */
#include "Core/AlertDispatcher.h"
#include "Core/AppSettings.h"
#include "Core/MonitoringTestSupport.h"

#include "Support/CaseName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

using Reader = double (AppSettings::*)() const;

// One stored value and the getter that should correct it. The value is a QVariant because its type
// matters as well: a double, an integer and a text under the same key are read differently.
struct Case {
    const char* name;
    const char* key;
    QVariant stored;
    Reader read;
    double expected;
};

// GoogleTest finds this by its name and argument type and uses it to print a failing parameter.
// Without it the struct would be shown as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// A preference file another program wrote, read back as the application
// reads it at start-up.
class StoredThresholds : public ::testing::TestWithParam<Case> {
protected:
    QString path() const { return dir.filePath(QStringLiteral("prefs.plist")); }

    // The writer is destroyed on return, before the test opens the file again. A failed ASSERT
    // leaves only this helper, not the test that called it.
    void write(const QVariantMap& values)
    {
        PreferenceStore writer(path());
        ASSERT_TRUE(writer.setValues(values));
    }

    QTemporaryDir dir;
};

TEST_P(StoredThresholds, AreReadAsTheNearestValueOfTheirRange)
{
    const Case& c = GetParam();
    write({{QString::fromLatin1(c.key), c.stored}});
    PreferenceStore prefs(path());
    // The raw value must still be in the file. This shows that the correction happens when the
    // settings read it, and that the preference store did not reject or alter it first.
    ASSERT_TRUE(prefs.object(QString::fromLatin1(c.key))) << "the file keeps what was written";
    const AppSettings settings(prefs);

    // The comparison is exact, since a corrected value is a range end or the default itself, and a
    // value inside the range, such as 7.5, must come back untouched.
    EXPECT_EQ((settings.*c.read)(), c.expected);
    // The alerts are evaluated with exactly what the screen shows.
    const AlertRules rules = settings.alertRules();
    EXPECT_EQ(rules.lowBatteryThreshold, settings.lowBatteryThreshold());
    EXPECT_EQ(rules.highPowerThreshold, settings.highPowerThreshold());
    EXPECT_EQ(rules.highTemperatureThreshold, settings.highTemperatureThreshold());
    // The rules count in seconds and the setting in hours, so the default of 24 becomes 86400 and
    // the top of 168 becomes 604800. An infinity let through would make a limit that is never
    // reached.
    EXPECT_EQ(rules.staleAfter, settings.staleHours() * 3600);
    EXPECT_TRUE(std::isfinite(rules.staleAfter));
}

constexpr Reader low = &AppSettings::lowBatteryThreshold;
constexpr Reader power = &AppSettings::highPowerThreshold;
constexpr Reader temperature = &AppSettings::highTemperatureThreshold;
constexpr Reader stale = &AppSettings::staleHours;

// The rows pin these ranges: low battery 5 to 50, power 10 to 200, temperature 30 to 60, stale
// hours 1 to 168. Numbers outside go to the nearer end, infinities included, so 150 becomes 50 and
// -5 becomes 5. NaN has no nearer end and gives the default, and so does text: "40" is not
// converted although it would fit. The value 9.3e18 exceeds the largest 64-bit integer, so it also
// covers a read that goes through integers.
INSTANTIATE_TEST_SUITE_P(
    File, StoredThresholds,
    ::testing::Values(
        Case{"LowBatteryNotANumberIsTheDefault", "lowBatteryThreshold", nan, low, 20},
        Case{"LowBatteryInfinityIsTheTop", "lowBatteryThreshold", inf, low, 50},
        Case{"LowBatteryMinusInfinityIsTheBottom", "lowBatteryThreshold", -inf, low, 5},
        Case{"LowBatteryHugeIsTheTop", "lowBatteryThreshold", 1e308, low, 50},
        Case{"LowBatteryNegativeIsTheBottom", "lowBatteryThreshold", -5.0, low, 5},
        Case{"LowBatteryNegativeZeroIsTheBottom", "lowBatteryThreshold", -0.0, low, 5},
        Case{"LowBatteryAboveFullIsTheTop", "lowBatteryThreshold", 150.0, low, 50},
        Case{"LowBatteryInsideIsKept", "lowBatteryThreshold", 7.5, low, 7.5},
        Case{"LowBatteryIntegerBelowIsTheBottom", "lowBatteryThreshold", qint64(3), low, 5},
        Case{"LowBatteryTextIsTheDefault", "lowBatteryThreshold", QStringLiteral("40"), low, 20},
        Case{"HighPowerNegativeIsTheBottom", "highPowerThreshold", -5.0, power, 10},
        Case{"HighPowerHugeIsTheTop", "highPowerThreshold", 1e308, power, 200},
        Case{"HighPowerMinusHugeIsTheBottom", "highPowerThreshold", -1e308, power, 10},
        Case{"HighPowerNotANumberIsTheDefault", "highPowerThreshold", nan, power, 90},
        Case{"HighPowerLargestIntegerIsTheTop", "highPowerThreshold", qint64(9007199254740992), power, 200},
        Case{"HighTemperatureBeyondTheIntegersIsTheTop", "highTemperatureThreshold", 9.3e18, temperature, 60},
        Case{"HighTemperatureBelowFreezingIsTheBottom", "highTemperatureThreshold", -273.15, temperature, 30},
        Case{"HighTemperatureInfinityIsTheTop", "highTemperatureThreshold", inf, temperature, 60},
        Case{"StaleZeroIsTheBottom", "staleHours", 0.0, stale, 1},
        Case{"StaleMinusInfinityIsTheBottom", "staleHours", -inf, stale, 1},
        Case{"StaleYearIsTheTop", "staleHours", 8760.0, stale, 168},
        Case{"StaleNotANumberIsTheDefault", "staleHours", nan, stale, 24}),
    CaseName());

// The alert engine reads the threshold through the same rule: a power
// threshold stored below its range fires at the range's bottom, not below.
TEST(StoredThresholdAlerts, AThresholdBelowItsRangeFiresAtTheBottomOfTheRange)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("prefs.plist"));
    {
        PreferenceStore writer(path);
        // The stored 5 lies below the range's bottom of 10. Notifications are turned off, yet the
        // event is still expected in the store, so recording does not depend on them.
        ASSERT_TRUE(writer.setValues(
            {{QStringLiteral("highPowerThreshold"), 5.0}, {QStringLiteral("notificationsEnabled"), false}}));
    }
    PreferenceStore prefs(path);
    const AppSettings settings(prefs);
    auto container = StoreContainer::openInMemory();
    NotificationService notifications(std::make_unique<MonitoringTest::FakeCenter>());
    AlertDispatcher dispatcher(container->mainContext(), settings, notifications);

    // Runs one dispatch with a single USB reading, at a fixed start time plus the given seconds,
    // and returns whether it finished. Later calls need larger seconds, so that time moves
    // forward.
    const auto tickWith = [&](qint64 seconds, double watts) {
        const Timestamp now = timestampFromMSecs(1'700'000'000'000 + seconds * 1000);
        const auto reading = MonitoringTest::reading(QStringLiteral("usb.devices"), QStringLiteral("usb.1"),
                                                     QStringLiteral("iPad"), watts, std::nullopt, now);
        return finishes(dispatcher.dispatch(now, {{reading.deviceKey, reading}}, std::nullopt));
    };
    ASSERT_TRUE(tickWith(0, 0));
    // 8 W is the telling value: above the stored 5 and below the corrected 10. A dispatcher that
    // used the raw figure would record its event here.
    ASSERT_TRUE(tickWith(1, 8));
    EXPECT_TRUE(container->mainContext().fetch<AlertEventRecord>().isEmpty()) << "8 W stays under 10 W";
    ASSERT_TRUE(tickWith(2, 12));
    const auto events = container->mainContext().fetch<AlertEventRecord>();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0]->kind(), AlertKind::highPower);
    // The message has to name the limit that was applied, 10 W, and not the 5 W in the file.
    EXPECT_TRUE(events[0]->message().endsWith(QStringLiteral("(umbral 10 W)."))) << events[0]->message().toStdString();
}

}  // namespace
