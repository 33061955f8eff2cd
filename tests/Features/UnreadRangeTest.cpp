// The screens that show the stored samples of a period: when the period
// chosen next cannot be read, the screen shows why and no figures at all,
// neither those of the period shown before nor an empty period's; the
// figures come back on their own once a read succeeds.

#include "DesignSystem/OC.h"
#include "Features/Devices/DeviceDetailView.h"
#include "Features/History/HistoryView.h"
#include "Features/Statistics/StatisticsView.h"
#include "Features/Support/FailingReads.h"
#include "Features/ViewTestSupport.h"
#include "Support/CaseName.h"
#include "Support/SavedSamples.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

using namespace ViewTest;

namespace {

constexpr int waitMs = 10'000;

template <typename W = QWidget>
W* child(const QObject& parent, const QString& name)
{
    return parent.findChild<W*>(name);
}

bool shown(const QWidget& view, const QString& name)
{
    const QWidget* found = child(view, name);
    return found && found->isVisibleTo(&view);
}

void clickPill(QWidget& view, const char* picker, int index)
{
    QWidget* pills = child(view, QString::fromLatin1(picker));
    auto* pill = pills ? child<QAbstractButton>(*pills, QStringLiteral("pill%1").arg(index)) : nullptr;
    ASSERT_NE(pill, nullptr) << picker << " " << index;
    pill->click();
}

// A charging phone's samples, one every five minutes over the last three
// hours: figures for every period the screens offer.
void addChargingHours(StoreContext& context)
{
    const Timestamp now = Clock::system().now();
    QList<PowerSample> samples;
    for (int minutesAgo = 180; minutesAgo >= 5; minutesAgo -= 5) {
        PowerSample s;
        s.timestamp = addSeconds(now, -60.0 * minutesAgo);
        s.deviceKey = QStringLiteral("usb.1");
        s.deviceName = QStringLiteral("iPhone");
        s.inputPower = 12;
        s.inputPowerSource = DataSource::measured;
        s.batteryLevel = 40 + minutesAgo % 50;
        s.batteryLevelSource = DataSource::measured;
        s.chargingState = ChargingState::charging;
        samples.append(s);
    }
    saveSamples(context, samples);
}

// One screen and how it is led to read its samples anew.
struct UnreadRange {
    const char* name;
    // Opens the screen over a store whose samples can be read.
    std::function<std::unique_ptr<QWidget>(FailingReads&)> open;
    // The user's step that makes the screen read again: another period, or
    // the pane's own after a level is recorded.
    std::function<void(QWidget&)> readAgain;
    std::function<bool(const QWidget&)> reading;  // a read is on its way
    QString note;                                 // where the failure is told
    QStringList figures;                          // everything that shows what was read
};

void PrintTo(const UnreadRange& screen, std::ostream* out) { *out << screen.name; }

// The figures `screen` shows.
QStringList shownFigures(const UnreadRange& screen, const QWidget& view)
{
    QStringList found;
    for (const QString& name : screen.figures)
        if (shown(view, name))
            found.append(name);
    return found;
}

std::unique_ptr<QWidget> historyScreen(FailingReads& store)
{
    addChargingHours(store.env.mainContext());
    auto view = std::make_unique<HistoryView>(store.env);
    view->resize(1200, 900);
    return view;
}

std::unique_ptr<QWidget> statisticsScreen(FailingReads& store)
{
    addChargingHours(store.env.mainContext());
    return std::make_unique<StatisticsView>(store.env);
}

// A watch entered by hand with two levels recorded: its battery chart.
std::unique_ptr<QWidget> devicePane(FailingReads& store)
{
    // The pane reads the last 24 hours of the wall clock; the monitor
    // stamps what it stores with the test clock, an hour behind.
    store.env.clock.set(addSeconds(Clock::system().now(), -3600));
    const auto watch = store.env.addDevice(QStringLiteral("Reloj"), std::nullopt);
    store.env.monitor().recordManualLevel(*watch, 40);
    store.env.clock.advance(600);
    store.env.monitor().recordManualLevel(*watch, 60);
    store.env.clock.advance(60);
    return std::make_unique<DeviceDetailView>(store.env, watch);
}

class UnreadRangeOnItsScreen : public ::testing::TestWithParam<UnreadRange> {
protected:
    UnreadRangeOnItsScreen() { OC::Motion::setAnimationsEnabled(false); }

    LocaleScope spanish;
    FailingReads store;
};

TEST_P(UnreadRangeOnItsScreen, ShowsItsFailureAndNoFiguresUntilItCanBeRead)
{
    const UnreadRange& screen = GetParam();
    const auto view = screen.open(store);
    view->show();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !screen.reading(*view) && !shownFigures(screen, *view).isEmpty(); }, waitMs));
    ASSERT_FALSE(shown(*view, screen.note));

    store.faults.failReads(true);
    screen.readAgain(*view);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen.reading(*view) && shown(*view, screen.note); }, waitMs));
    // Widgets added to a shown page appear from the event loop.
    for (int pass = 0; pass < 20; ++pass)
        QCoreApplication::processEvents();
    EXPECT_EQ(shownFigures(screen, *view).join(QStringLiteral(", ")).toStdString(), "");

    store.recover();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !screen.reading(*view) && !shownFigures(screen, *view).isEmpty(); }, waitMs));
    EXPECT_FALSE(shown(*view, screen.note));
}

INSTANTIATE_TEST_SUITE_P(
    Screens, UnreadRangeOnItsScreen,
    ::testing::Values(
        UnreadRange{"History, thirty days after the last day",
                    historyScreen,
                    [](QWidget& view) { clickPill(view, "rangePicker", 2); },
                    [](const QWidget& view) { return static_cast<const HistoryView&>(view).isLoading(); },
                    QStringLiteral("errorNote"),
                    {QStringLiteral("historyTiles"), QStringLiteral("powerCard"), QStringLiteral("batteryCard"),
                     QStringLiteral("energyCard"), QStringLiteral("sessionsCard"),
                     QStringLiteral("historyEmptyState")}},
        UnreadRange{"Statistics, the month after the week",
                    statisticsScreen,
                    [](QWidget& view) { clickPill(view, "periodPicker", 1); },
                    [](const QWidget& view) { return static_cast<const StatisticsView&>(view).isLoading(); },
                    QStringLiteral("errorNote"),
                    {QStringLiteral("statisticsFigures"), QStringLiteral("statisticsTiles"),
                     QStringLiteral("dailyEnergyCard"), QStringLiteral("distributionCard"),
                     QStringLiteral("statisticsEmptyCard")}},
        UnreadRange{"Device pane, its last day after a level is recorded",
                    devicePane,
                    [](QWidget& view) { child<QPushButton>(view, QStringLiteral("deviceManualRecord"))->click(); },
                    [](const QWidget&) { return false; },
                    QStringLiteral("readFailureNote"),
                    {QStringLiteral("deviceHistoryCharts"), QStringLiteral("batteryLevelChart"),
                     QStringLiteral("powerChart"), QStringLiteral("deviceHistoryEmptyState")}}),
    CaseName());

}  // namespace
