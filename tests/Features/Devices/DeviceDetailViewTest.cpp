/*
 * Builds a device detail pane over a test environment and checks the Spanish texts, data sources,
 * cards and charts it ends up with. Data reaches the pane by three routes: values set on the
 * device record, readings handed to the environment and delivered by a tick, and samples written
 * straight into the store. Widgets are looked up by object name, so those names are part of what
 * the pane must keep. Two clocks are in play: the pane's history window follows the system clock,
 * while levels recorded through the monitor carry the environment's clock.
 */
#include "Features/Devices/DeviceDetailView.h"
#include "Core/AppSettings.h"
#include "DesignSystem/Components/MetricTile.h"
#include "DesignSystem/Components/NumberText.h"
#include "DesignSystem/Components/SourceBadge.h"
#include "DesignSystem/Components/StatusPill.h"
#include "DesignSystem/Components/TextLabel.h"
#include "DesignSystem/OC.h"
#include "Features/Common/PowerChart.h"
#include "Features/Common/ReadFailureNote.h"
#include "Features/Devices/BatteryLevelChart.h"
#include "Features/Support/FailingReads.h"
#include "Features/ViewTestSupport.h"
#include "Support/SavedSamples.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

using namespace ViewTest;

namespace {

class DeviceDetailViewTest : public ::testing::Test {
protected:
    // With the clock set back 3600 s, a level recorded now is stamped one hour ago, and one
    // recorded after advancing 60 s is stamped 59 minutes ago. Both fall inside the 24-hour window
    // and neither lies in the future.
    DeviceDetailViewTest()
    {
        OC::Motion::setAnimationsEnabled(false);
        // The pane reads the last 24 hours of the wall clock; the monitor
        // stamps what it stores with the test clock, an hour behind.
        env.clock.set(addSeconds(Clock::system().now(), -3600));
    }

    // The search is recursive and needs both the name and the type to match, otherwise the result
    // is nullptr. Many callers dereference it at once, so they may only name widgets that must
    // exist at that point.
    template <typename W = QWidget>
    static W* child(const QWidget& parent, const char* name)
    {
        return parent.findChild<W*>(QString::fromLatin1(name));
    }

    static QString tileText(const DeviceDetailView& pane, const char* name)
    {
        return child<MetricTile>(pane, name)->valueText();
    }

    // Pairs the badge's source with the tile's tooltip so that one comparison covers both. The
    // badge is found by type alone, which relies on a tile holding a single one.
    static std::pair<DataSource, QString> tileSource(const DeviceDetailView& pane, const char* name)
    {
        auto* tile = child<MetricTile>(pane, name);
        return {tile->findChild<SourceBadge*>()->source(), tile->toolTip()};
    }

    // A note that was never created gives an empty string, the same as a note whose label is
    // empty. The label is found by its own object name, "text", inside the note.
    static QString noteText(const DeviceDetailView& pane, const char* name)
    {
        QWidget* note = child(pane, name);
        return note ? note->findChild<QLabel*>(QStringLiteral("text"))->text() : QString();
    }

    // Asks whether the widget would be visible if the pane were, so it also works for a pane on
    // which show() was never called. A widget that does not exist counts as not shown; tests that
    // need real absence compare child() with nullptr instead.
    static bool shown(const DeviceDetailView& pane, const char* name)
    {
        QWidget* widget = child(pane, name);
        return widget && widget->isVisibleTo(&pane);
    }

    // Writes one sample without going through the monitor, stamped by the system clock and not by
    // env.clock. The given source only applies when there are watts; a missing value is marked
    // unavailable, so a sample never claims a source for a number it lacks.
    void addSample(const QString& key, double secondsAgo, std::optional<double> watts, DataSource source,
                   std::optional<double> level = std::nullopt)
    {
        PowerSample sample;
        sample.timestamp = addSeconds(Clock::system().now(), -secondsAgo);
        sample.deviceKey = key;
        sample.deviceName = QStringLiteral("Disco");
        sample.inputPower = watts;
        sample.inputPowerSource = watts ? source : DataSource::unavailable;
        sample.batteryLevel = level;
        sample.batteryLevelSource = level ? DataSource::measured : DataSource::unavailable;
        saveSamples(env.mainContext(), {sample});
    }

    // Declared before env, so the locale is in place while the environment is built and is
    // restored only after the environment is gone.
    LocaleScope spanish;
    TestEnvironment env;
};

TEST_F(DeviceDetailViewTest, HandEnteredDeviceShowsItsLevelAsManualWithoutAReading)
{
    // No source key is what makes this a hand-entered device: it gets the manual card and can
    // never receive a reading.
    auto device = env.addDevice(QStringLiteral("Reloj"), std::nullopt);
    device->setManualBatteryLevel(35);
    env.mainContext().save();

    DeviceDetailView pane(env, device);
    pane.show();
    EXPECT_EQ(child<StatusPill>(pane, "deviceDetailStatus")->text(), QStringLiteral("Manual"));
    EXPECT_EQ(child<QLabel>(pane, "deviceDetailDescription")->text(), QStringLiteral("Smartphone"));
    EXPECT_EQ(tileText(pane, "deviceBatteryTile"), QStringLiteral("35 %"));
    EXPECT_EQ(tileSource(pane, "deviceBatteryTile"),
              std::pair(DataSource::manual, QStringLiteral("Introducido por el usuario")));
    EXPECT_EQ(tileText(pane, "devicePowerTile"), QStringLiteral("No disponible"));
    // Both tiles are unavailable but say why in different words: power has no reading, temperature
    // has no source at all.
    EXPECT_EQ(tileSource(pane, "devicePowerTile"), std::pair(DataSource::unavailable, QStringLiteral("Sin lectura")));
    EXPECT_EQ(tileSource(pane, "deviceTemperatureTile"),
              std::pair(DataSource::unavailable, QStringLiteral("Sin fuente")));
    EXPECT_EQ(child<QLabel>(pane, "deviceChargingState")->text(), QStringLiteral("Desconocido"));
    EXPECT_EQ(noteText(pane, "deviceSourceNote"),
              QStringLiteral("Fuente de información: Datos introducidos manualmente."));
    EXPECT_TRUE(shown(pane, "deviceManualCard"));
    EXPECT_EQ(child<QSlider>(pane, "deviceManualLevel")->value(), 35);
    EXPECT_EQ(child<NumberText>(pane, "deviceManualLevelText")->text(), QStringLiteral("35 %"));
    EXPECT_FALSE(shown(pane, "deviceSpecsCard"));
    EXPECT_TRUE(shown(pane, "deviceHistoryEmptyState"));
}

TEST_F(DeviceDetailViewTest, LinkedDeviceFollowsItsReadingProviderAndTemperatureUnit)
{
    auto device = env.addDevice(QStringLiteral("Disco"), QStringLiteral("usb.1"));
    DeviceDetailView pane(env, device);
    pane.show();
    EXPECT_EQ(child<StatusPill>(pane, "deviceDetailStatus")->text(), QStringLiteral("Sin conexión"));
    EXPECT_EQ(child<QLabel>(pane, "deviceDetailLastUpdate")->text(), QStringLiteral("Última actualización: Nunca"));
    EXPECT_EQ(noteText(pane, "deviceSourceNote"),
              QStringLiteral("Fuente de información: Ninguna fuente activa en este momento."));
    // For a linked device the manual card is not created at all, which is stricter than being
    // hidden.
    EXPECT_EQ(child(pane, "deviceManualCard"), nullptr);

    // 4.56 W is chosen to show the rounding: the tile has one decimal and a Spanish comma, giving
    // "4,6 W". The key "usb.1" must equal the device's source key for the reading to reach this
    // pane.
    auto live = reading(QStringLiteral("usb.devices"), QStringLiteral("usb.1"), QStringLiteral("Disco"), 4.56, 80);
    live.chargingState = ChargingState::connectedNotCharging;
    live.temperature = SourcedValue::make(30, DataSource::measured, QStringLiteral("Sensor"));
    live.note = QStringLiteral("Cable flojo");
    env.devices->setReadings({live});
    ASSERT_TRUE(env.tick());

    // The pane follows the tick through the event loop, so the test waits for the status pill to
    // change first. The checks after it read the other widgets without waiting and count on the
    // same update having filled them.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return child<StatusPill>(pane, "deviceDetailStatus")->text() == QStringLiteral("Conectado, sin cargar");
        },
        2000));
    auto* state = child<TextLabel>(pane, "deviceChargingState");
    EXPECT_EQ(state->text(), QStringLiteral("Conectado, sin cargar"));
    EXPECT_EQ(state->textColor(), OC::Palette::electric);
    EXPECT_EQ(tileText(pane, "deviceBatteryTile"), QStringLiteral("80 %"));
    EXPECT_EQ(tileText(pane, "devicePowerTile"), QStringLiteral("4,6 W"));
    EXPECT_EQ(tileSource(pane, "devicePowerTile").first, DataSource::measured);
    EXPECT_EQ(tileText(pane, "deviceTemperatureTile"), QStringLiteral("30,0 °C"));
    EXPECT_EQ(noteText(pane, "deviceSourceNote"),
              QStringLiteral("Fuente de información: Proveedor usb.devices (USB). Medido para batería: Medido."));
    EXPECT_EQ(noteText(pane, "deviceReadingNote"), QStringLiteral("Cable flojo"));

    // The reading stays the same and only the unit changes: 30 × 9 / 5 + 32 = 86. No tick or wait
    // comes in between, so the tile must redraw as soon as the setting changes.
    env.settings().setTemperatureUnit(TemperatureUnit::fahrenheit);
    EXPECT_EQ(tileText(pane, "deviceTemperatureTile"), QStringLiteral("86,0 °F"));
}

TEST_F(DeviceDetailViewTest, CharacteristicsShowWhatTheEditorStored)
{
    auto device = env.addDevice(QStringLiteral("Batería"), std::nullopt);
    // Each value shows a formatting rule: 4999.9 mAh is cut to 4999 and not rounded to 5000, 9.5
    // Wh gets two decimals ("9,50"), and 30 W gets none.
    device->setCapacitymAh(4999.9);
    device->setCapacityWh(9.5);
    device->setMaxOutputWatts(30);
    // Two spaces are not empty: the ports row still appears and shows them untrimmed. Only an
    // empty string, set further down, removes it.
    device->setPortsDescription(QStringLiteral("  "));
    env.mainContext().save();

    DeviceDetailView pane(env, device);
    pane.show();
    ASSERT_TRUE(shown(pane, "deviceSpecsCard"));
    QStringList rows;
    // Rows share one object name, so they are collected together and each is then searched for its
    // own label and value. The comparison is ordered, so rows must be created in display order.
    for (auto* row : pane.findChildren<QWidget*>(QStringLiteral("deviceSpecRow")))
        rows << child<QLabel>(*row, "deviceSpecLabel")->text() + QLatin1Char('=')
                    + child<QLabel>(*row, "deviceSpecValue")->text();
    EXPECT_EQ(rows,
              (QStringList{"Capacidad=4999 mAh", "Energía nominal=9,50 Wh", "Potencia máxima=30 W", "Puertos=  "}));

    // An edit elsewhere shows at the next refresh; with nothing left the card goes.
    device->setCapacitymAh(std::nullopt);
    device->setCapacityWh(std::nullopt);
    device->setMaxOutputWatts(std::nullopt);
    device->setPortsDescription(QString());
    // The edits above are not saved first, so this refresh has to take the values from the live
    // record.
    pane.refresh();
    EXPECT_FALSE(shown(pane, "deviceSpecsCard"));
}

TEST_F(DeviceDetailViewTest, RecordingALevelStoresItAndDrawsTheBatteryChartAtOnce)
{
    auto device = env.addDevice(QStringLiteral("Reloj"), std::nullopt);
    // Recording stores a history sample besides setting the level, hence the history of one below.
    // Advancing the clock gives the second recording a later time than the first.
    env.monitor().recordManualLevel(*device, 40);
    env.clock.advance(60);

    DeviceDetailView pane(env, device);
    pane.show();
    EXPECT_EQ(pane.history().size(), 1);
    // One sample is too few for a chart, so the empty state stands until a second one arrives.
    EXPECT_TRUE(shown(pane, "deviceHistoryEmptyState"));
    auto* slider = child<QSlider>(pane, "deviceManualLevel");
    EXPECT_EQ(slider->value(), 40);
    slider->setValue(73);
    EXPECT_EQ(child<NumberText>(pane, "deviceManualLevelText")->text(), QStringLiteral("73 %"));

    child<QPushButton>(pane, "deviceManualRecord")->click();
    // A single click must do four things before it returns: set the level, stamp it with the
    // monitor's clock, save the context, and reload the pane's history. Nothing here waits or
    // refreshes.
    EXPECT_EQ(device->manualBatteryLevel(), 73.0);
    EXPECT_EQ(device->manualUpdatedAt(), env.clock.now());
    EXPECT_FALSE(env.mainContext().hasChanges());
    ASSERT_EQ(pane.history().size(), 2);
    EXPECT_EQ(pane.history().last().batteryLevel, 73.0);
    EXPECT_EQ(pane.history().last().batteryLevelSource, DataSource::manual);
    EXPECT_FALSE(shown(pane, "deviceHistoryEmptyState"));
    auto* chart = child<BatteryLevelChart>(pane, "batteryLevelChart");
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->plotted().size(), 2);
    EXPECT_EQ(child(pane, "powerChart"), nullptr);
}

TEST_F(DeviceDetailViewTest, PowerChartTakesOnlyRealPowerOfTheLastDay)
{
    auto device = env.addDevice(QStringLiteral("Disco"), QStringLiteral("usb.1"));
    // Each sample tests one filter. The one 25 hours old is outside the window, the estimated one
    // counts as history but not as chart power, and "usb.2" belongs to another device. That leaves
    // a history of two but only one plottable point, so no chart.
    addSample(QStringLiteral("usb.1"), 25 * 3600, 10, DataSource::measured);
    addSample(QStringLiteral("usb.1"), 2 * 3600, 5, DataSource::estimated);
    addSample(QStringLiteral("usb.1"), 3600, 6, DataSource::measured);
    addSample(QStringLiteral("usb.2"), 1800, 8, DataSource::measured);
    {
        // This pane lives in its own scope and is gone before the next sample is added; the second
        // pane then reads everything afresh when it is constructed.
        DeviceDetailView pane(env, device);
        EXPECT_EQ(pane.history().size(), 2);
        EXPECT_TRUE(shown(pane, "deviceHistoryEmptyState"));
        EXPECT_EQ(child(pane, "powerChart"), nullptr);
    }
    // A calculated value counts as real power, unlike an estimated one. With the 6 W measured
    // sample it makes two points, enough for the chart to replace the empty state.
    addSample(QStringLiteral("usb.1"), 600, 7, DataSource::calculated);
    DeviceDetailView pane(env, device);
    auto* chart = child<PowerChartView>(pane, "powerChart");
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(chart->lines().size(), 1);
    EXPECT_EQ(chart->lines()[0].points.size(), 2);
    EXPECT_EQ(chart->height(), 150);
    EXPECT_EQ(child(pane, "batteryLevelChart"), nullptr);
}

TEST_F(DeviceDetailViewTest, AHistoryThatCannotBeReadIsToldInItsCardUntilItCanBe)
{
    // This store brings its own environment, so the fixture's env is not used here; the fixture
    // still supplies the Spanish locale.
    FailingReads store;
    const auto device = store.env.addDevice(QStringLiteral("Disco"), QStringLiteral("usb.1"));
    QList<PowerSample> samples;
    // Three measured samples within the window would be enough for a chart, so its absence later
    // can only come from the refused read.
    for (const double minutesAgo : {30, 20, 10}) {
        PowerSample sample;
        sample.timestamp = addSeconds(Clock::system().now(), -minutesAgo * 60);
        sample.deviceKey = QStringLiteral("usb.1");
        sample.deviceName = QStringLiteral("Disco");
        sample.inputPower = 6;
        sample.inputPowerSource = DataSource::measured;
        samples.append(sample);
    }
    saveSamples(store.env.mainContext(), samples);

    // Reads are made to fail after the samples are saved and before the pane exists, so the pane's
    // very first read is the one that is refused.
    store.faults.failReads(true);
    const QString reason = store.refusal();
    DeviceDetailView pane(store.env, device);
    pane.show();
    // Searching from the history card and not from the pane proves that the failure is told where
    // the history would have been.
    const auto* note = child<ReadFailureNote>(*child(pane, "deviceHistoryCard"), "readFailureNote");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisibleTo(&pane));
    EXPECT_EQ(note->text(), QStringLiteral("No se pudo leer: ") + reason);
    EXPECT_EQ(pane.historyFailure(), reason);
    EXPECT_EQ(child(pane, "deviceHistoryEmptyState"), nullptr) << "an unread history is not a short one";

    // Nobody calls refresh() here: once reads work again the pane must retry by itself within a
    // second, drop the note entirely and clear its stored failure.
    store.recover();
    ASSERT_TRUE(QTest::qWaitFor([&] { return child(pane, "powerChart") != nullptr; }, 1000));
    EXPECT_EQ(child(pane, "readFailureNote"), nullptr);
    EXPECT_EQ(pane.history().size(), 3);
    EXPECT_FALSE(pane.historyFailure().has_value());
}

}  // namespace
