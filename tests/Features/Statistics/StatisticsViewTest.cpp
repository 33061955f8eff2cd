/*
 * Runs StatisticsView against stores filled with known samples and compares the texts, charts and
 * notes it shows with figures that can be worked out by hand. Tests with data save it before they
 * make the view, because the view starts a read in its constructor; they then wait until
 * isLoading() turns false and find widgets by object name. Samples are dated back from the present
 * moment, so their age decides which period they count in. Some tests use the fixture's own store,
 * others an environment over a store file, where reads can be made to fail or be left unfinished.
 */
#include "Features/Statistics/StatisticsView.h"
#include "Core/AppSettings.h"
#include "Data/StoreContainer.h"
#include "DesignSystem/Components/NumberText.h"
#include "DesignSystem/Components/PillPicker.h"
#include "DesignSystem/OC.h"
#include "Features/Common/ChartLegend.h"
#include "Features/Support/FailingReads.h"
#include "Features/ViewTestSupport.h"
#include "Support/SavedSamples.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QAbstractButton>
#include <QLabel>
#include <QTest>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>

#include <gtest/gtest.h>

using namespace ViewTest;

namespace {

// Seconds in a day: ages are given in days while timestamps move in seconds, so 0.01 days is 864
// s.
constexpr double day = 86'400;

// The lookup helpers give null or a placeholder text for a missing widget, so a comparison fails
// with a readable value. The expected texts are Spanish, with a decimal comma, and hold only under
// the locale set here.
class StatisticsViewTest : public ::testing::Test {
protected:
    StatisticsViewTest() { OC::Motion::setAnimationsEnabled(false); }

    // Searches the whole subtree, not just direct children, and gives null when no widget of type
    // W has the name. The tests rely on that null to prove that a card or chart is absent.
    template <typename W = QWidget>
    static W* child(const QWidget& parent, const char* name)
    {
        return parent.findChild<W*>(QString::fromLatin1(name));
    }

    // Takes a pointer so that the result of child() can be passed on unchecked. The two
    // placeholders tell a missing parent from a parent without such a label.
    static QString labelText(const QWidget* parent, const char* name)
    {
        if (!parent)
            return QStringLiteral("<missing>");
        const auto* label = parent->findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("<no label>");
    }

    // Finds the tile first and the number inside it second: the number is called "value" in
    // whichever tile is asked for, so a search from the view could not tell the tiles apart.
    static QString tileValue(const QWidget& view, const char* tile)
    {
        const QWidget* found = child(view, tile);
        const auto* value = found ? found->findChild<NumberText*>(QStringLiteral("value")) : nullptr;
        return value ? value->text() : QStringLiteral("<missing>");
    }

    // Keeps the event loop running while it waits, so that the outcome of a read can reach the
    // view. It returns true at once if no read is under way, and false after 10 seconds, so it
    // proves something only once a read has begun.
    static bool loaded(const StatisticsView& view)
    {
        return QTest::qWaitFor([&] { return !view.isLoading(); }, 10'000);
    }

    // Clicks the pill as a user would, by its index: 1 is the month and 2 the quarter. The picker
    // must exist. The assertion leaves only this helper, not the test that called it.
    static void choose(StatisticsView& view, int pill)
    {
        auto* button = child<QAbstractButton>(*child(view, "periodPicker"),
                                              qPrintable(QStringLiteral("pill%1").arg(pill)));
        ASSERT_NE(button, nullptr);
        button->click();
    }

    // One sample a minute of a device from `fromDaysAgo` to `toDaysAgo`
    // before now, every one charging at `watts`.
    void addSamples(const QString& name, double watts, double fromDaysAgo, double toDaysAgo,
                    DataSource source = DataSource::measured, const QString& key = QString())
    {
        // Read once for the whole batch, so that neighbouring samples are exactly 60 s apart.
        const Timestamp now = Clock::system().now();
        QList<PowerSample> samples;
        // Runs from the oldest sample to the newest, and the last one falls on or before the given
        // end. From 5 to 0.01 days, t goes from -432000 to -900, since the next step, -840, is
        // past -864. The samples thus span 431100 s, or 119.75 h.
        for (double t = -fromDaysAgo * day; t <= -toDaysAgo * day; t += 60) {
            PowerSample s;
            s.timestamp = addSeconds(now, t);
            s.deviceKey = QStringLiteral("key.") + (key.isEmpty() ? name : key);
            s.deviceName = name;
            s.inputPower = watts;
            s.inputPowerSource = source;
            s.chargingState = ChargingState::charging;
            samples.append(s);
        }
        saveSamples(env.mainContext(), samples);
    }

    // Declared before the environment, so the locale is set when the environment is built and
    // outlives it.
    LocaleScope spanish;
    TestEnvironment env;
};

TEST_F(StatisticsViewTest, EmptyStoreShowsTheEmptyCardBeforeAndAfterTheRead)
{
    StatisticsView view(env);
    EXPECT_EQ(view.period(), StatisticsView::Period::week);
    EXPECT_TRUE(view.isLoading());
    // The view is never shown in this test, so isVisible() would be false for its children
    // whatever their state; isHidden() tells the indicator's own.
    EXPECT_FALSE(child(view, "statisticsBusy")->isHidden());
    ASSERT_NE(child(view, "statisticsEmptyCard"), nullptr);
    EXPECT_EQ(labelText(child(view, "statisticsEmptyCard"), "title"), QStringLiteral("Sin datos en el periodo"));

    ASSERT_TRUE(loaded(view));
    EXPECT_TRUE(child(view, "statisticsBusy")->isHidden());
    ASSERT_NE(child(view, "statisticsEmptyCard"), nullptr);
    EXPECT_EQ(labelText(child(view, "statisticsEmptyCard"), "message"),
              QStringLiteral("Las estadísticas se calculan a partir del historial registrado."));
    EXPECT_EQ(child(view, "statisticsTiles"), nullptr);
    EXPECT_EQ(child(view, "comparisonNote"), nullptr);
    EXPECT_EQ(child(view, "dailyEnergyCard"), nullptr);
}

// Hiding and showing the window must start a new read while the chosen period stays. The second
// device raises the peak from 5 W to 30 W, so the new figure can only come from that read.
TEST_F(StatisticsViewTest, AWindowShownAgainShowsTheFiguresAsTheyAreNow)
{
    addSamples(QStringLiteral("iPhone"), 5, 1, 0.01);
    QWidget window;
    auto* view = new StatisticsView(env, &window);
    window.show();
    ASSERT_TRUE(loaded(*view));
    EXPECT_EQ(tileValue(*view, "peakPowerTile"), QStringLiteral("5,0 W"));

    window.hide();
    addSamples(QStringLiteral("MacBook"), 30, 0.5, 0.01);
    // Gives a reload wrongly set off by the save time to start before the check that none has.
    QTest::qWait(50);
    EXPECT_FALSE(view->isLoading()) << "nothing but the screen's appearance reloads";
    window.show();
    // Checked straight after show(), before events are processed again: the read must begin with
    // the appearance itself.
    EXPECT_TRUE(view->isLoading());
    ASSERT_TRUE(loaded(*view));
    EXPECT_EQ(tileValue(*view, "peakPowerTile"), QStringLiteral("30 W"));
    EXPECT_EQ(view->period(), StatisticsView::Period::week);
}

// Works with two measured devices and an estimated one over the same 119.75 h. The average of 5 W
// and 30 W is 17.5 W, shown as 18 W; the peak is the highest single reading, not the sum of 35 W.
// Connected time is 3 × 431100 s = 1293300 s, which is 14 days and a little over 23 hours.
TEST_F(StatisticsViewTest, ShowsTheFiguresOfTheWeek)
{
    addSamples(QStringLiteral("iPhone"), 5, 5, 0.01);
    addSamples(QStringLiteral("MacBook"), 30, 5, 0.01);
    // Estimated power plays no part.
    addSamples(QStringLiteral("Lámpara"), 50, 5, 0.01, DataSource::estimated);
    StatisticsView view(env);
    ASSERT_TRUE(loaded(view));

    ASSERT_EQ(child(view, "statisticsEmptyCard"), nullptr);
    ASSERT_NE(child(view, "statisticsTiles"), nullptr);
    EXPECT_EQ(tileValue(view, "averagePowerTile"), QStringLiteral("18 W"));
    EXPECT_EQ(tileValue(view, "peakPowerTile"), QStringLiteral("30 W"));
    // Connected time adds up the devices' own, estimated ones included.
    EXPECT_EQ(tileValue(view, "connectedTimeTile"), QStringLiteral("14 d 23 h"));
    EXPECT_TRUE(tileValue(view, "energyTile").endsWith(QStringLiteral(" kWh")))
        << tileValue(view, "energyTile").toStdString();
    // The samples reach back only 5 days, so the 7 days before this week hold nothing to compare
    // with.
    for (const char* tile : {"energyTile", "averagePowerTile", "peakPowerTile", "connectedTimeTile"})
        EXPECT_EQ(labelText(child(view, tile), "footnote"), QStringLiteral("Sin periodo comparable")) << tile;
    EXPECT_TRUE(labelText(child(view, "comparisonNote"), "text")
                    .startsWith(QStringLiteral("Las comparativas se hacen contra los 7 días anteriores.")));

    EXPECT_NE(child(view, "dailyEnergyChart"), nullptr);
    EXPECT_NE(child(view, "distributionChart"), nullptr);
    // Rows come with the largest energy first: 3592.5 Wh for the MacBook, then 598.75 Wh for the
    // iPhone. The estimated lamp has no row.
    const auto rows = child(view, "distributionCard")->findChildren<QWidget*>(QStringLiteral("distributionRow"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(labelText(rows[0], "deviceName"), QStringLiteral("MacBook"));
    EXPECT_EQ(labelText(rows[1], "deviceName"), QStringLiteral("iPhone"));
    const auto* energy = rows[1]->findChild<NumberText*>(QStringLiteral("deviceEnergy"));
    ASSERT_NE(energy, nullptr);
    // 5 W for just under 5 days.
    EXPECT_EQ(energy->text(), QStringLiteral("598,8 Wh"));

    // Changing the unit redraws the figures without a new read, so the test does not wait. The row
    // is looked up again, as pointers found before the redraw may no longer hold. 30 W × 119.75 h
    // gives 3592.5 Wh.
    env.appSettings.setEnergyUnit(EnergyUnit::wattHours);
    const auto* updated = child(view, "distributionCard")
                              ->findChildren<QWidget*>(QStringLiteral("distributionRow"))[0]
                              ->findChild<NumberText*>(QStringLiteral("deviceEnergy"));
    ASSERT_NE(updated, nullptr);
    EXPECT_EQ(updated->text(), QStringLiteral("3592,5 Wh"));
}

// Colours and legend entries go by name while sectors go by device: ten devices make ten sectors
// but nine legend entries.
TEST_F(StatisticsViewTest, EveryDeviceNameHasItsColourAndANamedLegendEntry)
{
    // Ten devices, the first two of one name, and a name that looks like markup.
    const QStringList names{"iPad",    "iPad",    "<b>Mesa</b> & co", "Kindle", "Watch",
                            "AirPods", "Lámpara", "Teclado",          "Ratón",  "MacBook"};
    // Power falls by 3 W a device, from 40 W to 13 W over equal times, so the order by energy is
    // the order of the list. Keys are the indexes; with the default key, both iPads would be one
    // device.
    for (qsizetype i = 0; i < names.size(); ++i)
        addSamples(names[i], 40.0 - 3.0 * double(i), 0.2, 0.01, DataSource::measured, QString::number(i));
    StatisticsView view(env);
    // Shown at a fixed size because the checks below compare geometry, which is only meaningful
    // after layout.
    view.resize(1200, 1400);
    view.show();
    ASSERT_TRUE(loaded(view));
    const QWidget* card = child(view, "distributionCard");
    ASSERT_NE(card, nullptr);
    const auto* legend = card->findChild<ChartLegend*>(QStringLiteral("chartLegend"));
    ASSERT_NE(legend, nullptr);
    QStringList distinct = names;
    distinct.removeDuplicates();
    EXPECT_EQ(legend->names().join(u'|'), distinct.join(u'|'));
    // Each entry shows its whole name inside the card.
    ASSERT_TRUE(QTest::qWaitFor([&] { return legend->isVisible() && legend->width() > 0; }, 2000));
    for (const QWidget* entry : legend->findChildren<QWidget*>(QStringLiteral("legendEntry"))) {
        const auto* name = entry->findChild<QLabel*>(QStringLiteral("legendName"));
        ASSERT_NE(name, nullptr);
        // In plain text the name's tags are shown as typed; a label left to detect the format
        // itself could render them as bold.
        EXPECT_EQ(name->textFormat(), Qt::PlainText);
        EXPECT_TRUE(legend->rect().contains(entry->geometry())) << name->text().toStdString();
        // A label at least as wide as its size hint does not cut its text short.
        EXPECT_GE(name->width(), name->sizeHint().width()) << name->text().toStdString();
    }

    // Sectors take their name's colour: the two of one name share it.
    const auto* ring = child<QChartView>(view, "distributionChart");
    ASSERT_NE(ring, nullptr);
    const auto* pie = qobject_cast<QPieSeries*>(ring->chart()->series().value(0));
    ASSERT_NE(pie, nullptr);
    ASSERT_EQ(pie->count(), names.size());
    EXPECT_EQ(pie->slices()[0]->color(), OC::Palette::series[0].color());
    EXPECT_EQ(pie->slices()[1]->color(), OC::Palette::series[0].color());
    EXPECT_EQ(pie->slices()[2]->color(), OC::Palette::series[1].color());
    // The seventh device takes the sixth colour, since the repeated iPad used up no colour of its
    // own.
    EXPECT_EQ(pie->slices()[6]->color(), OC::Palette::series[5].color());
}

TEST_F(StatisticsViewTest, ChangingThePeriodReadsItsHistory)
{
    // Only ten to twenty days ago: nothing in the last week.
    addSamples(QStringLiteral("MacBook"), 20, 20, 10);
    StatisticsView view(env);
    ASSERT_TRUE(loaded(view));
    EXPECT_NE(child(view, "statisticsEmptyCard"), nullptr);

    // The month takes in samples 10 to 20 days old, which the week left out. The click returns
    // before the read is over, which is why the old card can still be checked.
    choose(view, 1);
    EXPECT_EQ(view.period(), StatisticsView::Period::month);
    EXPECT_TRUE(view.isLoading());
    // The old figures stay until the new ones are read.
    EXPECT_NE(child(view, "statisticsEmptyCard"), nullptr);
    ASSERT_TRUE(loaded(view));
    EXPECT_EQ(child(view, "statisticsEmptyCard"), nullptr);
    EXPECT_EQ(tileValue(view, "peakPowerTile"), QStringLiteral("20 W"));
    // 10 days of a 30-day period is too little for an energy figure.
    EXPECT_EQ(tileValue(view, "energyTile"), QStringLiteral("Datos insuficientes"));
    EXPECT_TRUE(labelText(child(view, "comparisonNote"), "text").contains(QStringLiteral(" 30 días anteriores")));
}

// A change of unit in the middle of a read redraws the old figures. Their note must go on naming
// the 7 days they were computed for, although the picker is already on the quarter; only the
// finished read may bring the 90.
TEST_F(StatisticsViewTest, RedrawnDuringAReadTheFiguresKeepTheirPeriod)
{
    addSamples(QStringLiteral("MacBook"), 20, 5, 0.01);
    StatisticsView view(env);
    ASSERT_TRUE(loaded(view));
    choose(view, 2);
    ASSERT_TRUE(view.isLoading());
    env.appSettings.setEnergyUnit(EnergyUnit::kilowattHours);
    EXPECT_TRUE(labelText(child(view, "comparisonNote"), "text").contains(QStringLiteral(" 7 días anteriores")));
    ASSERT_TRUE(loaded(view));
    EXPECT_TRUE(labelText(child(view, "comparisonNote"), "text").contains(QStringLiteral(" 90 días anteriores")));
}

// The week before ran at 10 W and this one at 8 W, so each figure falls by (10 - 8) / 10 = 20 %.
// The gap of 0.001 days, about 86 s, on either side of the 7-day border keeps samples in their own
// period although the view reads the clock a little later than the test.
TEST_F(StatisticsViewTest, ComparesWithThePeriodBefore)
{
    addSamples(QStringLiteral("MacBook"), 10, 14, 7.001);
    addSamples(QStringLiteral("MacBook"), 8, 6.999, 0.001);
    StatisticsView view(env);
    ASSERT_TRUE(loaded(view));
    EXPECT_EQ(tileValue(view, "averagePowerTile"), QStringLiteral("8,0 W"));
    EXPECT_EQ(labelText(child(view, "averagePowerTile"), "footnote"), QStringLiteral("▼ 20 % vs. anterior"));
    EXPECT_EQ(labelText(child(view, "peakPowerTile"), "footnote"), QStringLiteral("▼ 20 % vs. anterior"));
    EXPECT_EQ(labelText(child(view, "energyTile"), "footnote"), QStringLiteral("▼ 20 % vs. anterior"));
}

// Three reads are asked for in a row: the week's by the constructor, then the month's and the
// quarter's. The samples are 40 to 60 days old, so only the last 90 days contain them, and a
// comparison note can only come from the quarter's figures.
TEST_F(StatisticsViewTest, TheNewestPeriodWins)
{
    addSamples(QStringLiteral("MacBook"), 20, 60, 40);
    StatisticsView view(env);
    choose(view, 1);
    choose(view, 2);
    ASSERT_TRUE(loaded(view));
    EXPECT_EQ(view.period(), StatisticsView::Period::quarter);
    EXPECT_EQ(child<PillPicker>(view, "periodPicker")->currentIndex(), 2);
    ASSERT_NE(child(view, "comparisonNote"), nullptr);
    EXPECT_TRUE(labelText(child(view, "comparisonNote"), "text").contains(QStringLiteral(" 90 días anteriores")));
    // Nothing later replaces the figures of the newest read.
    QTest::qWait(50);
    EXPECT_TRUE(labelText(child(view, "comparisonNote"), "text").contains(QStringLiteral(" 90 días anteriores")));
}

// A measured 0 W is still data: the empty card is not the answer here, but there is nothing to
// draw as bars or sectors, so each chart gives way to a note.
TEST_F(StatisticsViewTest, ZeroEnergyDaysShowANoteInsteadOfBars)
{
    addSamples(QStringLiteral("MacBook"), 0, 2, 0.01);
    StatisticsView view(env);
    ASSERT_TRUE(loaded(view));
    EXPECT_EQ(child(view, "dailyEnergyChart"), nullptr);
    EXPECT_EQ(labelText(child(view, "dailyEnergyNote"), "text"),
              QStringLiteral("Consumo medido de 0 Wh: ningún dispositivo con medición real ha recibido energía del "
                             "cargador."));
    EXPECT_EQ(labelText(child(view, "distributionNote"), "text"),
              QStringLiteral("Ningún dispositivo con energía medible."));
}

// The screen over a store file, as the application has it: the history is
// read on the loader's worker through a connection of its own.
class StoreFileEnvironment final : public ViewEnvironment {
public:
    explicit StoreFileEnvironment(TestEnvironment& base)
        : m_base(base), m_container(StoreContainer::open(base.dir.filePath(QStringLiteral("Ohmcrest.store"))))
    {}

    AppSettings& settings() const override { return m_base.settings(); }
    MonitoringService& monitor() const override { return m_base.monitor(); }
    StoreContext& mainContext() const override { return m_container->mainContext(); }
    NotificationService& notifications() const override { return m_base.notifications(); }
    LaunchAtLoginService& launchAtLogin() const override { return m_base.launchAtLogin(); }
    const std::optional<QString>& storeError() const override { return m_base.error; }

private:
    TestEnvironment& m_base;
    std::unique_ptr<StoreContainer> m_container;
};

// Returns the samples instead of saving them, so that a test can put them in the store it chooses.
// The last one is a minute before now: 6 days give 8640 samples spanning 518340 s.
QList<PowerSample> chargingEveryMinute(const QString& name, double watts, double days)
{
    const Timestamp now = Clock::system().now();
    QList<PowerSample> samples;
    for (double t = -days * day; t < 0; t += 60) {
        PowerSample s;
        s.timestamp = addSeconds(now, t);
        s.deviceKey = QStringLiteral("key.") + name;
        s.deviceName = name;
        s.inputPower = watts;
        s.inputPowerSource = DataSource::measured;
        s.chargingState = ChargingState::charging;
        samples.append(s);
    }
    return samples;
}

TEST_F(StatisticsViewTest, ReadsTheSavedHistoryOfAStoreFile)
{
    StoreFileEnvironment fileEnv(env);
    saveSamples(fileEnv.mainContext(), chargingEveryMinute(QStringLiteral("MacBook"), 12, 6));
    StatisticsView view(fileEnv);
    ASSERT_TRUE(loaded(view));
    EXPECT_EQ(tileValue(view, "averagePowerTile"), QStringLiteral("12 W"));
    // 12 W over 518340 s, or about 143.98 h, is 1727.8 Wh.
    EXPECT_EQ(tileValue(view, "energyTile"), QStringLiteral("1,73 kWh"));
}

TEST_F(StatisticsViewTest, AFailedReadIsShownAsAFailureWithItsReasonNotAsAnEmptyPeriod)
{
    StoreFileEnvironment fileEnv(env);
    saveSamples(fileEnv.mainContext(), chargingEveryMinute(QStringLiteral("MacBook"), 12, 6));
    // Renaming the table makes any query that names it fail while the data stays intact, so
    // renaming it back restores the history. The connection closes when the lambda returns, before
    // the view reads again.
    const auto renameSamples = [&](const char* from, const char* to) {
        SQLite::Database db(env.dir.filePath(QStringLiteral("Ohmcrest.store")).toStdString(), SQLite::OPEN_READWRITE);
        db.exec(std::string("ALTER TABLE ") + from + " RENAME TO " + to);
    };
    // An empty string means that no error note is shown.
    const auto failure = [](const QWidget& view) {
        const QWidget* note = child(view, "errorNote");
        return note ? note->accessibleName() : QString();
    };
    StatisticsView view(fileEnv);
    ASSERT_TRUE(loaded(view));
    ASSERT_EQ(tileValue(view, "averagePowerTile"), QStringLiteral("12 W"));

    renameSamples("SampleRecord", "SampleRecordAside");
    choose(view, 1);
    ASSERT_TRUE(loaded(view));
    EXPECT_TRUE(failure(view).startsWith(QStringLiteral("No se pudo leer el historial: ")))
        << failure(view).toStdString();
    // Longer than the fixed opening, so a reason really follows it.
    EXPECT_GT(failure(view).size(), QStringLiteral("No se pudo leer el historial: ").size());
    EXPECT_EQ(child(view, "statisticsEmptyCard"), nullptr);
    EXPECT_EQ(child(view, "statisticsTiles"), nullptr);

    renameSamples("SampleRecordAside", "SampleRecord");
    choose(view, 0);
    ASSERT_TRUE(loaded(view));
    EXPECT_EQ(failure(view), QString());
    EXPECT_EQ(tileValue(view, "averagePowerTile"), QStringLiteral("12 W"));
}

// 20 days are 28800 samples, which gives the read work to do when the view is destroyed. There is
// nothing to compare at the end: the test passes if destruction returns and the events handled
// afterwards do no harm.
TEST_F(StatisticsViewTest, LeavingDuringARead)
{
    StoreFileEnvironment fileEnv(env);
    saveSamples(fileEnv.mainContext(), chargingEveryMinute(QStringLiteral("MacBook"), 12, 20));
    auto view = std::make_unique<StatisticsView>(fileEnv);
    choose(*view, 2);
    EXPECT_TRUE(view->isLoading());
    // Destroying the screen abandons its read and returns.
    view.reset();
    QTest::qWait(20);
}

TEST_F(StatisticsViewTest, AFailedReadIsMadeAgainOnceTheStoreCanBeRead)
{
    FailingReads store;
    // Saved before the faults begin, so the history is already in the file when reads work again.
    saveSamples(store.env.mainContext(), chargingEveryMinute(QStringLiteral("MacBook"), 12, 6));
    store.faults.failReads(true);
    // The monitoring round's own read fails as well.
    store.refusal();
    StatisticsView view(store.env);
    view.show();
    ASSERT_TRUE(loaded(view));
    ASSERT_NE(child(view, "errorNote"), nullptr);
    EXPECT_EQ(child(view, "statisticsEmptyCard"), nullptr);

    // Nothing but the store being readable again brings the figures.
    store.recover();
    // Waits for the tiles rather than with loaded(), which would return at once if the new attempt
    // had not started yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return child(view, "statisticsTiles") != nullptr; }, 10'000));
    EXPECT_EQ(child(view, "errorNote"), nullptr);
    EXPECT_EQ(tileValue(view, "averagePowerTile"), QStringLiteral("12 W"));
}

}  // namespace
