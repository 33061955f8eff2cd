/*
 * Runs the history screen against temporary stores and checks what a user would find on it. A test
 * fills the store, builds the view with makeView, acts on its controls and waits for the load to
 * end; then it finds widgets by object name and reads their accessible names. Loads finish only
 * while the event loop runs, so what is read before waitForLoad is the state during the load. The
 * save panel is replaced by a callback that answers with m_chosenPath, which must be set before
 * the export. Tests of failing reads keep the store in a file they can alter from outside.
 */
#include "Features/History/HistoryView.h"
#include "Data/HistoryRepository.h"
#include "DesignSystem/Components/PillPicker.h"
#include "DesignSystem/OC.h"
#include "Domain/Services/CSVExporter.h"
#include "Features/Common/ChartLegend.h"
#include "Features/Common/PowerChart.h"
#include "Features/History/HistoryText.h"
#include "Features/ViewTestSupport.h"
#include "Support/SavedSamples.h"
#include "Support/StoreDamage.h"
#include "Support/TestFiles.h"
#include "Support/WheelNotch.h"
#include "Support/WriteLimits.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

using namespace ViewTest;

namespace {

// An upper limit only: qWaitFor returns as soon as its condition holds, so a large value costs
// time just when a test fails.
constexpr int waitMs = 10'000;

// Each call reads the clock anew, so two equal ages taken one after the other differ slightly.
// Tests keep their samples well away from the limits of a period for this reason.
Timestamp ago(double seconds) { return addSeconds(Clock::system().now(), -seconds); }

// Battery level and charging state are the same for all samples, which leaves the power to tell
// them apart on the page.
PowerSample sampleAt(Timestamp time, const QString& key, const QString& name, double watts)
{
    PowerSample s;
    s.timestamp = time;
    s.deviceKey = key;
    s.deviceName = name;
    s.inputPower = watts;
    s.inputPowerSource = DataSource::measured;
    s.batteryLevel = 50;
    s.batteryLevelSource = DataSource::measured;
    s.chargingState = ChargingState::charging;
    return s;
}

// The locale scope is a member, so it is in place before a test builds its view and is still there
// when the test's local view is destroyed.
class HistoryViewTest : public ::testing::Test {
protected:
    HistoryViewTest() { OC::Motion::setAnimationsEnabled(false); }

    void addSamples(TestEnvironment& env, const QList<PowerSample>& samples)
    {
        saveSamples(env.mainContext(), samples);
    }

    // Four samples of this computer, each with its own power, at growing ages.
    void addAges(TestEnvironment& env)
    {
        // The power grows with the age, so the peak shows how far back a load reached: 5 W for a
        // day, 20 W for a week, 50 W for a month. The 80 W sample is 40 days old and lies outside
        // all three.
        addSamples(env, {sampleAt(ago(40 * 86'400), "mac.internal", "Mac", 80),
                         sampleAt(ago(20 * 86'400), "mac.internal", "Mac", 50),
                         sampleAt(ago(3 * 86'400), "mac.internal", "Mac", 20),
                         sampleAt(ago(3600), "mac.internal", "Mac", 5)});
    }

    std::unique_ptr<HistoryView> makeView(TestEnvironment& env)
    {
        auto view = std::make_unique<HistoryView>(env);
        // The panel answers at once, inside the call, with the path set at that moment; no path
        // means the user cancelled. The callback holds this fixture, so the view must not outlive
        // it.
        view->setSavePanel([this](QWidget*, const QString& name, std::function<void(std::optional<QString>)> done) {
            ++m_panelsOpened;
            m_suggestedName = name;
            done(m_chosenPath);
        });
        view->resize(1200, 900);
        return view;
    }

    // Returns at once if no load is running, so it has to come after the action that starts one. A
    // failure here ends only this helper, and the calling test goes on.
    static void waitForLoad(HistoryView& view)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isLoading(); }, waitMs));
    }

    // Searches all levels below the parent and gives null if no widget has both the name and the
    // type. Tests use that null to check that a part of the page was not built.
    template <typename W = QWidget>
    static W* child(const QWidget& parent, const QString& name)
    {
        return parent.findChild<W*>(name);
    }

    // The pills count from 0: day, week, month and custom range.
    static void clickPill(HistoryView& view, int index)
    {
        auto* pill = child<QAbstractButton>(*child(view, "rangePicker"), QStringLiteral("pill%1").arg(index));
        ASSERT_NE(pill, nullptr);
        QTest::mouseClick(pill, Qt::LeftButton);
    }

    static void chooseDevice(HistoryView& view, const QString& name)
    {
        auto* picker = child<QComboBox>(view, "devicePicker");
        const int index = picker->findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        picker->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated, which Qt keeps for a choice made by the
        // user, so the signal is sent by hand.
        emit picker->activated(index);
    }

    // The peak tile tells which samples the page shows: each has its own power.
    static QString peak(const HistoryView& view)
    {
        const QWidget* tile = child(view, "historyTile2");
        // The replacement text makes a comparison fail readably when there are no tiles, and lets
        // a test ask for exactly that state.
        return tile ? tile->accessibleName() : QStringLiteral("<no tiles>");
    }

    // A missing note reads as an empty string, so comparing with QString() means that no error is
    // shown.
    static QString note(const HistoryView& view)
    {
        const QWidget* note = child(view, "errorNote");
        return note ? note->accessibleName() : QString();
    }

    static bool exportEnabled(const HistoryView& view) { return child(view, "exportButton")->isEnabled(); }

    void exportNow(HistoryView& view)
    {
        // The spy must exist before the click, because the replaced panel answers within it. The
        // signal is awaited for cancelled and failed exports as well as for written ones.
        QSignalSpy finished(&view, &HistoryView::exportFinished);
        QTest::mouseClick(child<QToolButton>(view, "exportButton"), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == 1; }, waitMs));
    }

    static QString today(HistoryRange range) { return HistoryText::csvFileName(range, Clock::system().now()); }

    ViewTest::LocaleScope m_spanish;
    QTemporaryDir m_files;
    std::optional<QString> m_chosenPath;
    QString m_suggestedName;
    int m_panelsOpened = 0;
};

}  // namespace

TEST_F(HistoryViewTest, FirstAppearanceOfAnEmptyStore)
{
    TestEnvironment env;
    auto view = makeView(env);
    EXPECT_TRUE(view->isLoading());  // one load starts at once
    // The view itself has not been shown, so isVisible() would be false for every child.
    // isHidden() tells whether the widget was hidden explicitly, which is what the test needs.
    EXPECT_FALSE(child(*view, "historyBusy")->isHidden());
    waitForLoad(*view);

    EXPECT_EQ(child<PillPicker>(*view, "rangePicker")->currentIndex(), 0);
    EXPECT_EQ(child<PillPicker>(*view, "rangePicker")->labels(),
              (QStringList{"24 h", "7 días", "30 días", "Personalizado"}));
    EXPECT_EQ(child<QComboBox>(*view, "devicePicker")->currentText(), "Todos");
    EXPECT_TRUE(child(*view, "customRangeRow")->isHidden());
    EXPECT_TRUE(child(*view, "historyBusy")->isHidden());
    // The empty state and the tiles exclude each other: one is built and the other does not exist
    // at all, rather than being hidden.
    EXPECT_NE(child(*view, "historyEmptyState"), nullptr);
    EXPECT_EQ(child(*view, "historyTiles"), nullptr);
    EXPECT_FALSE(exportEnabled(*view));
    EXPECT_EQ(note(*view), QString());
}

TEST_F(HistoryViewTest, RangePillsLoadTheirPeriods)
{
    TestEnvironment env;
    addAges(env);
    auto view = makeView(env);
    waitForLoad(*view);
    EXPECT_EQ(peak(*view), "Pico: 5,0 W");

    // The last step goes back to the day, which shows that a shorter period also drops the samples
    // of the longer one before it.
    const QList<std::pair<int, QString>> cases{{1, "Pico: 20 W"}, {2, "Pico: 50 W"}, {0, "Pico: 5,0 W"}};
    for (const auto& [pill, expected] : cases) {
        clickPill(*view, pill);
        // The load begins within the click. If it began later, waitForLoad could return at once
        // and the old peak would be read.
        EXPECT_TRUE(view->isLoading());
        waitForLoad(*view);
        EXPECT_EQ(child<PillPicker>(*view, "rangePicker")->currentIndex(), pill);
        EXPECT_EQ(peak(*view), expected) << pill;
    }
}

TEST_F(HistoryViewTest, AWindowShownAgainShowsTheHistoryAsItIsNow)
{
    TestEnvironment env;
    addSamples(env, {sampleAt(ago(3600), "mac.internal", "Mac", 5)});
    QWidget window;
    // The window becomes the owner through setParent and deletes the view. It is declared after
    // the environment and so goes first, while the store the view uses still exists.
    auto* view = makeView(env).release();
    view->setParent(&window);
    window.show();
    EXPECT_EQ(view->isLoading(), true);
    waitForLoad(*view);
    EXPECT_EQ(peak(*view), "Pico: 5,0 W");

    window.hide();
    addSamples(env, {sampleAt(ago(60), "mac.internal", "Mac", 30)});
    // Runs the event loop for a moment, so that a reload caused by the new sample would have had
    // its chance to start.
    QTest::qWait(50);
    EXPECT_FALSE(view->isLoading()) << "nothing but the screen's appearance reloads";
    window.show();
    EXPECT_TRUE(view->isLoading());
    waitForLoad(*view);
    EXPECT_EQ(peak(*view), "Pico: 30 W");
    EXPECT_EQ(child<PillPicker>(*view, "rangePicker")->currentIndex(), 0);
}

TEST_F(HistoryViewTest, TheDeviceChoiceFiltersByTheReadingKey)
{
    TestEnvironment env;
    env.addDevice(QStringLiteral("iPhone"), QStringLiteral("usb.phone"));
    // With no key of its own, the device is found by the key readingKey() gives, and its sample
    // below is stored under that same key.
    const auto watch = env.addDevice(QStringLiteral("Reloj"), std::nullopt);  // entered by hand
    addSamples(env, {sampleAt(ago(600), "usb.phone", "iPhone", 15), sampleAt(ago(500), watch->readingKey(), "Reloj", 2),
                     sampleAt(ago(400), "mac.internal", "Mac", 60)});
    auto view = makeView(env);
    waitForLoad(*view);

    auto* picker = child<QComboBox>(*view, "devicePicker");
    QStringList entries;
    for (int i = 0; i < picker->count(); ++i)
        entries << picker->itemText(i);
    EXPECT_EQ(entries, (QStringList{"Todos", "iPhone", "Reloj"}));

    const QList<std::pair<QString, QString>> cases{
        {"Reloj", "Pico: 2,0 W"}, {"iPhone", "Pico: 15 W"}, {"Todos", "Pico: 60 W"}};
    for (const auto& [device, expected] : cases) {
        chooseDevice(*view, device);
        waitForLoad(*view);
        EXPECT_EQ(peak(*view), expected) << device.toStdString();
    }
}

TEST_F(HistoryViewTest, AWheelNotchOverAnUnfocusedPickerChangesNoChoice)
{
    TestEnvironment env;
    env.addDevice(QStringLiteral("iPhone"), QStringLiteral("usb.phone"));
    auto view = makeView(env);
    waitForLoad(*view);
    clickPill(*view, 3);  // the custom range, with its date fields
    waitForLoad(*view);
    auto* picker = child<QComboBox>(*view, "devicePicker");
    ASSERT_EQ(picker->currentText(), QStringLiteral("Todos"));

    wheelNotch(picker);
    for (const char* name : {"customStart", "customEnd"}) {
        auto* edit = child<QDateTimeEdit>(*view, name);
        ASSERT_NE(edit, nullptr) << name;
        const QDateTime before = edit->dateTime();
        wheelNotch(edit);
        EXPECT_EQ(edit->dateTime(), before) << name;
    }

    EXPECT_EQ(picker->currentText(), QStringLiteral("Todos"));
    EXPECT_FALSE(picker->hasFocus());
}

TEST_F(HistoryViewTest, ACustomRangeInReverseOrderLoadsTheSameSamples)
{
    TestEnvironment env;
    addAges(env);
    auto view = makeView(env);
    waitForLoad(*view);
    clickPill(*view, 3);
    EXPECT_FALSE(child(*view, "customRangeRow")->isHidden());
    waitForLoad(*view);

    auto* from = child<QDateTimeEdit>(*view, "customStart");
    auto* to = child<QDateTimeEdit>(*view, "customEnd");
    // The fields work in local time, so the point in time is converted first. The samples lie
    // about a day or more from the limits, so seconds dropped by a field do not matter.
    from->setDateTime(toDateTime(ago(4 * 86'400)).toLocalTime());
    to->setDateTime(toDateTime(ago(2 * 86'400)).toLocalTime());
    waitForLoad(*view);
    EXPECT_EQ(peak(*view), "Pico: 20 W");

    // "Hasta" before "Desde": the same period.
    from->setDateTime(toDateTime(ago(2 * 86'400)).toLocalTime());
    // The period now runs from 25 to 2 days ago and takes in the 50 W sample. This different peak
    // proves that the reversed range was loaded, since the next step expects 20 W again, as before
    // the reversal.
    to->setDateTime(toDateTime(ago(25 * 86'400)).toLocalTime());
    waitForLoad(*view);
    EXPECT_EQ(peak(*view), "Pico: 50 W");
    to->setDateTime(toDateTime(ago(4 * 86'400)).toLocalTime());
    waitForLoad(*view);
    EXPECT_EQ(peak(*view), "Pico: 20 W");

    clickPill(*view, 0);
    EXPECT_TRUE(child(*view, "customRangeRow")->isHidden());
}

TEST_F(HistoryViewTest, ExportWritesTheShownSamplesUnderTheRangesName)
{
    TestEnvironment env;
    addAges(env);
    // The comma and the quotation marks need quoting in CSV, and the accent shows whether the file
    // is written as UTF-8.
    addSamples(env, {sampleAt(ago(1800), "usb.phone", "Teléfono, \"nuevo\"", 7.25)});
    auto view = makeView(env);
    waitForLoad(*view);
    clickPill(*view, 1);
    waitForLoad(*view);
    ASSERT_TRUE(exportEnabled(*view));

    m_chosenPath = m_files.filePath(QStringLiteral("semana.csv"));
    exportNow(*view);

    EXPECT_EQ(m_suggestedName, today(HistoryRange::week));
    EXPECT_TRUE(m_suggestedName.startsWith("Ohmcrest-week-"));
    QFile file(*m_chosenPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The expected rows are read from the store again. The extra minute allows for the time passed
    // since the view's load, and no sample lies near that limit. Three fall within the week: those
    // of 3 days, one hour and 30 minutes ago.
    const auto week =
        HistoryRepository(env.mainContext()).samples({ago(7 * 86'400 + 60), Clock::system().now()}, std::nullopt);
    ASSERT_EQ(week.size(), 3);
    // Both sides use the same CSV format, so this checks which samples are written and their
    // bytes, not the format itself.
    EXPECT_EQ(file.readAll(), CSVExporter::csv(week).toUtf8());
    EXPECT_EQ(note(*view), QString());
}

TEST_F(HistoryViewTest, CancellingTheExportWritesNothing)
{
    TestEnvironment env;
    addAges(env);
    auto view = makeView(env);
    waitForLoad(*view);
    m_chosenPath.reset();
    exportNow(*view);
    EXPECT_EQ(m_panelsOpened, 1);
    EXPECT_EQ(m_suggestedName, today(HistoryRange::day));
    // The folder must stay wholly empty, so a leftover temporary file would fail the test too.
    EXPECT_TRUE(QDir(m_files.path()).isEmpty());
    EXPECT_EQ(note(*view), QString());
    EXPECT_TRUE(exportEnabled(*view));
}

TEST_F(HistoryViewTest, AFailedExportShowsItsNoteAndKeepsThePage)
{
    TestEnvironment env;
    addAges(env);
    auto view = makeView(env);
    waitForLoad(*view);
    // The folders in this path do not exist, so the failure comes from the write and not from the
    // panel.
    m_chosenPath = m_files.filePath(QStringLiteral("no/such/folder/h.csv"));
    exportNow(*view);
    EXPECT_EQ(note(*view).toStdString(), "No se pudo exportar: la carpeta o el archivo no existe");
    EXPECT_EQ(peak(*view), "Pico: 5,0 W");
    EXPECT_TRUE(exportEnabled(*view));
}

TEST_F(HistoryViewTest, AnExportPastTheFileSizeLimitSaysSoAndKeepsTheOldFile)
{
    TestEnvironment env;
    QList<PowerSample> samples;
    // The ages run from 1 hour to 1 hour and 499 minutes, about 9.3 hours, so all 500 samples
    // belong to the day. At nine bytes a row they already exceed the 4096 allowed below.
    for (int i = 0; i < 500; ++i)
        samples.append(sampleAt(ago(3600 + i * 60), "mac.internal", "Mac", 20));
    addSamples(env, samples);
    auto view = makeView(env);
    waitForLoad(*view);
    m_chosenPath = m_files.filePath(QStringLiteral("h.csv"));
    writeFile(*m_chosenPath, "anterior");
    {
        // The limit lasts for this block only, so it covers the export and is gone before the file
        // is read back.
        const FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.applied());
        exportNow(*view);
    }
    EXPECT_EQ(note(*view).toStdString(), "No se pudo exportar: el archivo supera el tamaño máximo permitido");
    EXPECT_EQ(contents(*m_chosenPath), "anterior");
}

// A store file, so that a read can be made to fail.
class HistoryViewStoreFileTest : public HistoryViewTest {
protected:
    QString storePath() const { return m_storeDir.filePath(QStringLiteral("Ohmcrest.store")); }

    // Uses a connection of its own beside the environment's. Without its table a read fails, but
    // the rows are kept, so the opposite rename makes the store readable again.
    void renameSamples(const char* from, const char* to)
    {
        SQLite::Database db(storePath().toStdString(), SQLite::OPEN_READWRITE);
        db.exec(std::string("ALTER TABLE ") + from + " RENAME TO " + to);
    }

    // A member, so the folder outlasts the environment in the test body and is removed only after
    // the store is closed.
    QTemporaryDir m_storeDir;
};

TEST_F(HistoryViewStoreFileTest, AfterAFailedReloadTheOldSamplesAreNotExportedUnderTheNewRange)
{
    TestEnvironment env(StoreContainer::open(storePath()));
    addAges(env);
    auto view = makeView(env);
    waitForLoad(*view);
    EXPECT_EQ(peak(*view), "Pico: 5,0 W");
    ASSERT_TRUE(exportEnabled(*view));

    renameSamples("SampleRecord", "SampleRecordAside");
    clickPill(*view, 2);
    EXPECT_FALSE(exportEnabled(*view));  // nor while the new period loads
    waitForLoad(*view);
    EXPECT_TRUE(note(*view).startsWith("No se pudo leer el historial: ")) << note(*view).toStdString();
    EXPECT_EQ(peak(*view), "<no tiles>");  // nor the last load's figures under the new range
    EXPECT_FALSE(exportEnabled(*view));
    m_chosenPath = m_files.filePath(QStringLiteral("h.csv"));
    // click() does nothing on a disabled button, so the panel count has to stay at zero.
    QMetaObject::invokeMethod(child<QToolButton>(*view, "exportButton"), "click");
    EXPECT_EQ(m_panelsOpened, 0);

    renameSamples("SampleRecordAside", "SampleRecord");
    // A failed load does not block the page: the next choice reads again, clears the note and
    // enables the export.
    clickPill(*view, 1);
    waitForLoad(*view);
    EXPECT_EQ(note(*view), QString());
    EXPECT_EQ(peak(*view), "Pico: 20 W");
    EXPECT_TRUE(exportEnabled(*view));
}

// A read the store refused is read again at the monitoring round's pace
// while the screen is shown, and the period appears once it can be read.
TEST_F(HistoryViewStoreFileTest, AFailedReadIsReadAgainAtTheNextMonitoringRound)
{
    TestEnvironment env(StoreContainer::open(storePath()));
    addAges(env);
    // The samples are saved first and the table is renamed before the view exists, so the view's
    // very first read fails.
    renameSamples("SampleRecord", "SampleRecordAside");
    auto view = makeView(env);
    view->show();
    waitForLoad(*view);
    ASSERT_TRUE(note(*view).startsWith("No se pudo leer el historial: ")) << note(*view).toStdString();

    renameSamples("SampleRecordAside", "SampleRecord");
    env.mainContext().retryFailedReads();
    // Waits for the figures too: the retry may not have started yet, and then isLoading() alone
    // would already be false.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isLoading() && peak(*view) == "Pico: 5,0 W"; }, waitMs));
    EXPECT_EQ(note(*view), QString());
}

// Only a failed read is read again: a failed export's note stays until the
// user does something else.
TEST_F(HistoryViewTest, AFailedExportIsNotUndoneByTheNextMonitoringRound)
{
    TestEnvironment env;
    addAges(env);
    auto view = makeView(env);
    view->show();
    waitForLoad(*view);
    m_chosenPath = m_files.filePath(QStringLiteral("no/such/folder/h.csv"));
    exportNow(*view);
    ASSERT_EQ(note(*view).toStdString(), "No se pudo exportar: la carpeta o el archivo no existe");

    // The same call that starts a new read in the previous test must have no effect here, because
    // the load itself succeeded.
    env.mainContext().retryFailedReads();
    QTest::qWait(50);
    EXPECT_FALSE(view->isLoading());
    EXPECT_EQ(note(*view).toStdString(), "No se pudo exportar: la carpeta o el archivo no existe");
}

TEST_F(HistoryViewStoreFileTest, ADamagedStoreIsNamedInTheNote)
{
    TestEnvironment env(StoreContainer::open(storePath()));
    addAges(env);
    // The damage is done before the view is built, so its first read meets it.
    ASSERT_TRUE(damagePagesAfterTheFirst(storePath()));
    auto view = makeView(env);
    waitForLoad(*view);
    EXPECT_EQ(note(*view).toStdString(), "No se pudo leer el historial: el almacén de datos está dañado");
    // Nothing was read, so nothing claims the period has no records.
    EXPECT_EQ(child(*view, "historyEmptyState"), nullptr);
}

// Four meters over most of the last day, and this computer (whose key sorts
// before theirs) only after they all stopped: the power chart spans all of
// them and draws a line for each.
TEST_F(HistoryViewStoreFileTest, ThePowerChartSpansEveryDeviceWhicheverIsReadLast)
{
    TestEnvironment env(StoreContainer::open(storePath()));
    QList<PowerSample> samples;
    for (int meter = 1; meter <= 4; ++meter) {
        // From 23 to 4 hours ago in steps of 10 minutes makes 115 samples a meter. Their powers
        // vary between 3 and 9 W: meter 1 begins with 3 + 1381 % 7 = 5 W.
        for (int minutes = 23 * 60; minutes >= 4 * 60; minutes -= 10)
            samples.append(sampleAt(ago(minutes * 60.0), QStringLiteral("usb.meter.%1").arg(meter),
                                    QStringLiteral("Medidor %1").arg(meter), 3 + (minutes + meter) % 7));
    }
    for (int minutes = 3 * 60; minutes >= 10; minutes -= 10)
        samples.append(sampleAt(ago(minutes * 60.0), "mac.internal", "Mac", 6));
    addSamples(env, samples);
    // These are iterators into samples, so the list must not change until the comparison below.
    const auto [earliest, latest] = std::minmax_element(
        samples.cbegin(), samples.cend(), [](const auto& a, const auto& b) { return a.timestamp < b.timestamp; });

    auto view = makeView(env);
    waitForLoad(*view);
    const auto* chart = child<PowerChartView>(*view, "powerChart");
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(toMSecs(chart->xRange().lower), toMSecs(earliest->timestamp));
    EXPECT_EQ(toMSecs(chart->xRange().upper), toMSecs(latest->timestamp));
    QStringList lines;
    for (const auto& line : chart->lines())
        lines << line.name;
    // The Mac comes first although its samples are the latest and were saved last.
    EXPECT_EQ(lines.join(u'|'), "Mac|Medidor 1|Medidor 2|Medidor 3|Medidor 4");
}

namespace {

// A sample a minute of one device over the last `hours` hours.
QList<PowerSample> hoursOf(const QString& key, const QString& name, double watts, int hours)
{
    // Counts down to one minute ago, so the list is in time order and holds nothing at the present
    // moment: 13 hours give 780 samples.
    QList<PowerSample> samples;
    for (int minute = hours * 60; minute >= 1; --minute)
        samples.append(sampleAt(ago(minute * 60.0), key, name, watts));
    return samples;
}

QStringList legendNames(const QWidget* card)
{
    // Accepts a missing card and reports it like a missing legend, so the comparison fails instead
    // of the test crashing.
    const auto* legend = card ? card->findChild<ChartLegend*>(QStringLiteral("chartLegend")) : nullptr;
    return legend ? legend->names() : QStringList{QStringLiteral("<no legend>")};
}

}  // namespace

TEST_F(HistoryViewTest, TheEnergyChartNamesEveryLineTheBatteryChartFromTwoOn)
{
    TestEnvironment one;
    // 13 of the day's 24 hours are about 54 %, just over the half that counts as sufficient
    // coverage for energy.
    addSamples(one, hoursOf("mac.internal", "Mac", 20, 13));
    auto alone = makeView(one);
    waitForLoad(*alone);
    ASSERT_NE(child(*alone, "energyChart"), nullptr);
    EXPECT_EQ(legendNames(child(*alone, "energyCard")).join(u'|'), "Mac");
    EXPECT_EQ(child(*child(*alone, "batteryCard"), "chartLegend"), nullptr);

    TestEnvironment two;
    addSamples(two, hoursOf("mac.internal", "Mac", 20, 13));
    // The name contains markup and an ampersand, which the legend must return unchanged, as plain
    // text.
    addSamples(two, hoursOf("usb.phone", "<b>iPhone</b> & co", 5, 13));
    auto both = makeView(two);
    waitForLoad(*both);
    EXPECT_EQ(legendNames(child(*both, "energyCard")).join(u'|'), "Mac|<b>iPhone</b> & co");
    // The two cards list the same names in different orders, and both orders are fixed here.
    EXPECT_EQ(legendNames(child(*both, "batteryCard")).join(u'|'), "<b>iPhone</b> & co|Mac");
}
