/*
 * Checks that a root view or device pane stops following samples and alerts once it is closed, and
 * is current again as soon as show() returns. Each test keeps two views on one environment. The
 * open view tells when a change has come through, which gives meaning to the closed one still
 * showing its old values. Changes enter through charging(), which runs a monitoring round, or as a
 * stored alert, and are read back from widgets found by object name.
 */
#include "Core/MonitoringService.h"
#include "DesignSystem/Components/MetricTile.h"
#include "DesignSystem/OC.h"
#include "Features/Common/PowerChart.h"
#include "Features/Dashboard/DashboardView.h"
#include "Features/Devices/DeviceDetailView.h"
#include "Features/Shell/RootView.h"
#include "Features/Shell/SidebarRow.h"
#include "Features/Shell/SidebarView.h"
#include "Features/ViewTestSupport.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace ViewTest;

namespace {

// Two main windows' contents over one environment: one stays open, the other
// is closed as the window is when only the tray icon is left. Whatever the
// open one shows after a change, the closed one would have shown too had it
// kept following.
class ClosedWindowTest : public ::testing::Test {
protected:
    ClosedWindowTest()
    {
        OC::Motion::setAnimationsEnabled(false);
        env.setSelection(SidebarItem::dashboard);
        env.addDevice(QStringLiteral("iPhone"), QStringLiteral("usb.1"));
    }

    // Replaces the current readings with one for usb.1 and runs one round. Each successful call
    // adds one point to the chart, so two calls before closing give 2 and a third gives 3.
    bool charging(double watts)
    {
        env.devices->setReadings(
            {reading(QStringLiteral("usb.devices"), QStringLiteral("usb.1"), QStringLiteral("iPhone"), watts, 40)});
        return env.tick();
    }

    std::unique_ptr<RootView> makeRoot()
    {
        auto root = std::make_unique<RootView>(env);
        root->resize(1240, 800);
        root->show();
        return root;
    }

    template <typename W = QWidget>
    static W* child(const QWidget& parent, const char* name)
    {
        return parent.findChild<W*>(QString::fromLatin1(name));
    }

    // A missing total gives a marker text, so the comparison fails with a readable message and no
    // null pointer is followed.
    static QString totalOf(const RootView& root)
    {
        const QWidget* total = child(root, "timelineTotal");
        return total ? total->accessibleName() : QStringLiteral("<no total>");
    }

    // Counts the first line only. A missing chart and a chart without lines both give 0.
    static qsizetype chartPoints(const RootView& root)
    {
        const auto* chart = child<PowerChartView>(root, "powerChart");
        return chart && !chart->lines().isEmpty() ? chart->lines().first().points.size() : 0;
    }

    // isHidden() reports the badge's own hidden flag. isVisible() would be false for every badge
    // inside a closed window.
    static QString badgeOf(const RootView& root)
    {
        const QLabel* badge = root.sidebar().row(SidebarItem::alerts)->badge();
        return badge->isHidden() ? QString() : badge->text();
    }

    // Declared before env, so it is in force before the environment is built and until after it is
    // destroyed. The expected texts use a decimal comma, as in 8,0 W.
    LocaleScope spanish;
    TestEnvironment env;
};

TEST_F(ClosedWindowTest, TheDashboardAndSidebarSkipTicksAndStoreChangesAndAreCurrentWhenShown)
{
    ASSERT_TRUE(charging(7.5));
    ASSERT_TRUE(charging(8));
    const auto open = makeRoot();
    const auto closed = makeRoot();
    ASSERT_EQ(totalOf(*closed), QStringLiteral("8,0 W"));
    ASSERT_EQ(chartPoints(*closed), 2);
    closed->close();
    // A QPointer turns null when its widget is deleted, so the later comparison notices a rebuilt
    // list even if the new widget reuses the old address.
    const QPointer<QWidget> alertsShownAtClose = child(*closed, "activeAlerts");
    ASSERT_NE(alertsShownAtClose, nullptr);

    ASSERT_TRUE(charging(12.5));
    env.addAlert(AlertKind::lowBattery);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return totalOf(*open) == u"13 W" && child(*open, "dashboardAlertRow") && badgeOf(*open) == u"1"; },
        2000));
    // Runs what is still queued, so a late update to the closed window would show up in the checks
    // below.
    QCoreApplication::processEvents();

    EXPECT_EQ(totalOf(*closed), QStringLiteral("8,0 W"));
    EXPECT_EQ(chartPoints(*closed), 2);
    EXPECT_EQ(child(*closed, "activeAlerts"), alertsShownAtClose.data());
    EXPECT_EQ(child(*closed, "dashboardAlertRow"), nullptr);
    EXPECT_EQ(badgeOf(*closed), QString());

    // Shown again, before anything is drawn: the sample recorded while it was
    // closed is on the chart, the alert stored meanwhile is listed and counted.
    closed->show();
    EXPECT_EQ(totalOf(*closed), QStringLiteral("13 W"));
    EXPECT_EQ(chartPoints(*closed), 3);
    EXPECT_NE(child(*closed, "dashboardAlertRow"), nullptr);
    EXPECT_EQ(badgeOf(*closed), QStringLiteral("1"));
}

TEST_F(ClosedWindowTest, ADevicePaneSkipsReadingsWhileClosedAndShowsTheLatestWhenShown)
{
    const auto device = env.mainContext().fetch<DeviceRecord>({}).first();
    DeviceDetailView open(env, device);
    DeviceDetailView closed(env, device);
    open.show();
    closed.show();
    closed.close();
    const auto powerOf = [](const DeviceDetailView& pane) {
        return pane.findChild<MetricTile*>(QStringLiteral("devicePowerTile"))->valueText();
    };
    const QString before = powerOf(closed);

    ASSERT_TRUE(charging(4.5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return powerOf(open) != before; }, 2000));
    EXPECT_EQ(powerOf(closed), before);

    closed.show();
    // The wait above proved that the open pane moved away from the earlier text, so equality here
    // means the closed one has moved too.
    EXPECT_EQ(powerOf(closed), powerOf(open));
}

}  // namespace
