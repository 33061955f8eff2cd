/*
 * Feeds thresholds that are not numbers, are infinite or lie far outside their range through a
 * real preferences file and checks what the alerts screen makes of them. A test first writes a
 * value with its own PreferenceStore, then builds FilePreferences on the same path, so the value
 * passes through AppSettings as it would at start. AlertsView is opened on that environment and
 * its ThresholdStepper is found by object name. The label and the two buttons then show which
 * value was taken and whether it sits at an edge. The file must be written before the environment
 * is built, since the preferences are taken up at construction.
 */
#include "Features/Alerts/AlertsView.h"
#include "Features/Alerts/ThresholdStepper.h"

#include "Core/AppSettings.h"
#include "DesignSystem/OC.h"
#include "Features/ViewTestSupport.h"
#include "Support/CaseName.h"

#include <QToolButton>

#include <gtest/gtest.h>

#include <limits>

using namespace ViewTest;

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// The test environment's store, monitor and services, with the preferences
// read at start from a file the test wrote beforehand.
class FilePreferences final : public ViewEnvironment {
public:
    FilePreferences(TestEnvironment& base, const QString& path) : m_base(base), m_prefs(path), m_settings(m_prefs) {}

    // The interface hands out a mutable reference from a const method, hence the cast. It is
    // defined behaviour as long as the FilePreferences object itself is not declared const, which
    // holds for both tests below.
    AppSettings& settings() const override { return const_cast<AppSettings&>(m_settings); }
    MonitoringService& monitor() const override { return m_base.monitor(); }
    StoreContext& mainContext() const override { return m_base.mainContext(); }
    NotificationService& notifications() const override { return m_base.notifications(); }
    LaunchAtLoginService& launchAtLogin() const override { return m_base.launchAtLogin(); }
    const std::optional<QString>& storeError() const override { return m_base.storeError(); }

private:
    // Held by reference: the base environment must outlive this one. In the tests it is a fixture
    // member while this object is a local.
    TestEnvironment& m_base;
    // Must stay declared before m_settings, which is constructed from it; members are initialised
    // in declaration order.
    PreferenceStore m_prefs;
    AppSettings m_settings;
};

struct Case {
    const char* name;
    const char* key;
    QVariant stored;
    // Appended to "threshold_" to find the stepper, so "lowBattery" looks up
    // "threshold_lowBattery". It differs from the preference key, "lowBatteryThreshold".
    const char* stepper;  // the kind's stored form
    const char* label;
    bool canStepDown;
    bool canStepUp;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class StoredThresholdSteppers : public ::testing::TestWithParam<Case> {
protected:
    StoredThresholdSteppers() { OC::Motion::setAnimationsEnabled(false); }

    QString path() const { return files.filePath(QStringLiteral("prefs.plist")); }

    LocaleScope spanish;
    QTemporaryDir files;
    TestEnvironment base;
};

TEST_P(StoredThresholdSteppers, ShowTheValueTheAlertsUse)
{
    const Case& c = GetParam();
    {
        // The inner block destroys the writer before FilePreferences opens the same path.
        PreferenceStore writer(path());
        ASSERT_TRUE(writer.setValue(QString::fromLatin1(c.key), c.stored));
    }
    FilePreferences env(base, path());
    AlertsView view(env);
    const auto* stepper = view.findChild<ThresholdStepper*>(QStringLiteral("threshold_") + QLatin1String(c.stepper));
    ASSERT_NE(stepper, nullptr);
    EXPECT_EQ(stepper->labelText(), QString::fromUtf8(c.label));
    EXPECT_EQ(stepper->downButton()->isEnabled(), c.canStepDown);
    EXPECT_EQ(stepper->upButton()->isEnabled(), c.canStepUp);
}

// Values beyond a range come back as its nearest edge, with the button that would leave the range
// disabled: -5 reads as 5 %, so stepping down is off, and 1e308 reads as 50 %, so stepping up is
// off. NaN has no nearest edge and gives a value inside the range, 20 % or 24 h, with both buttons
// on.
INSTANTIATE_TEST_SUITE_P(
    File, StoredThresholdSteppers,
    ::testing::Values(
        Case{"LowBatteryNotANumber", "lowBatteryThreshold", nan, "lowBattery", "< 20 %", true, true},
        Case{"LowBatteryInfinity", "lowBatteryThreshold", inf, "lowBattery", "< 50 %", true, false},
        Case{"LowBatteryMinusInfinity", "lowBatteryThreshold", -inf, "lowBattery", "< 5 %", false, true},
        Case{"LowBatteryHuge", "lowBatteryThreshold", 1e308, "lowBattery", "< 50 %", true, false},
        Case{"LowBatteryNegative", "lowBatteryThreshold", -5.0, "lowBattery", "< 5 %", false, true},
        Case{"LowBatteryNegativeZero", "lowBatteryThreshold", -0.0, "lowBattery", "< 5 %", false, true},
        Case{"HighPowerBeyondTheIntegers", "highPowerThreshold", 9.3e18, "highPower", "> 200 W", true, false},
        Case{"HighPowerNegative", "highPowerThreshold", -5.0, "highPower", "> 10 W", false, true},
        Case{"HighPowerMinusHuge", "highPowerThreshold", -1e308, "highPower", "> 10 W", false, true},
        Case{"HighTemperatureInfinity", "highTemperatureThreshold", inf, "highTemperature", "> 60 °C", true, false},
        Case{"StaleMinusInfinity", "staleHours", -inf, "staleDevice", "> 1 h", false, true},
        Case{"StaleNotANumber", "staleHours", nan, "staleDevice", "> 24 h", true, true}),
    CaseName());

// Runs once, outside the parameter table, so it must not call GetParam().
TEST_F(StoredThresholdSteppers, AStepFromAThresholdReadAtItsEdgeStaysInRangeAndIsWritten)
{
    {
        PreferenceStore writer(path());
        ASSERT_TRUE(writer.setValue(QStringLiteral("lowBatteryThreshold"), -inf));
    }
    FilePreferences env(base, path());
    AlertsView view(env);
    auto* stepper = view.findChild<ThresholdStepper*>(QStringLiteral("threshold_lowBattery"));
    ASSERT_NE(stepper, nullptr);
    // Minus infinity is read as 5, and one step up makes it 10.
    stepper->upButton()->click();
    EXPECT_EQ(stepper->labelText(), QStringLiteral("< 10 %"));
    EXPECT_EQ(env.settings().alertRules().lowBatteryThreshold, 10);
    // A fresh store on the same path shows that the step reached the file and not just the
    // settings in memory. The number comes back as a double.
    EXPECT_EQ(PreferenceStore(path()).object(QStringLiteral("lowBatteryThreshold")), QVariant(10.0));
}

}  // namespace
