/*
 * Puts impossible battery levels and specifications into the devices screen and checks that they
 * count as missing instead of being shown. The parameterized tests build a store with one
 * plausible power bank, overwrite a single column and only then open it, so the bad value takes
 * the normal loading path. From there a level is followed through the list row, the detail pane
 * and the editor form, which have to agree. The last two tests skip the store and pass bad levels
 * in a live reading, a changed record and a history.
 */
#include "Features/Devices/DeviceDetailText.h"
#include "Features/Devices/DeviceDetailView.h"
#include "Features/Devices/DeviceEditorForm.h"
#include "Features/Devices/DeviceList.h"
#include "Features/Devices/DeviceRowDelegate.h"
#include "Features/Devices/DevicesView.h"

#include "DesignSystem/Components/BatteryIndicator.h"
#include "DesignSystem/Components/MetricTile.h"
#include "DesignSystem/Components/NumberText.h"
#include "DesignSystem/OC.h"
#include "Features/Support/HostileStoreScreen.h"
#include "Features/Support/ScreenRulesSupport.h"
#include "Features/ViewTestSupport.h"
#include "Support/CaseName.h"

#include <QLabel>
#include <QListWidget>
#include <QSlider>

#include <gtest/gtest.h>

using namespace ViewTest;
using namespace HostileNumbers;

namespace {

// The text and the slider position are kept apart because a missing level still needs a slider
// position: "No disponible" goes with 50.
struct LevelCase {
    const char* name;
    // Holds a number or a text, as the cases below use both for the same column.
    HostileStore::Number stored;
    const char* shown;  // in the list row and the detail's battery tile
    int slider;         // where the hand-entry slider starts
};

// GoogleTest finds PrintTo through the argument's namespace, so it must stay beside LevelCase.
// Without it a failure would print the struct's raw bytes.
void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

// A hand-entered power bank with 10000 mAh, 37 Wh and 20 W entered; then one
// stored figure is overwritten.
class DevicesOutOfRange : public HostileStoreScreen {
protected:
    // Only writes the plausible record. Each test body then tampers with the store and opens it,
    // in that order.
    DevicesOutOfRange()
    {
        store.build([](StoreContext& context) {
            auto bank = HostileScenes::powerBankAtHalf();
            bank->setCapacitymAh(10000);
            bank->setCapacityWh(37);
            bank->setMaxOutputWatts(20);
            context.insert(bank);
        });
    }

    // The characteristics rows of the detail pane, "label: value".
    static QStringList characteristicRows(const QWidget& pane)
    {
        QStringList rows;
        // The rows are collected in child order, so the expected lists also fix the order:
        // capacity, energy, output.
        for (const QWidget* row : pane.findChildren<QWidget*>(QStringLiteral("deviceSpecRow")))
            rows << row->findChild<QLabel*>(QStringLiteral("deviceSpecLabel"))->text() + QStringLiteral(": ")
                        + row->findChild<QLabel*>(QStringLiteral("deviceSpecValue"))->text();
        return rows;
    }
};

class StoredDeviceLevels : public DevicesOutOfRange, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(StoredDeviceLevels, ShowInTheListAndTheDetailOnlyWithinZeroToAHundred)
{
    // Must come before store.open(), so that the environment loads the altered value.
    store.tamper("DeviceRecord", "manualBatteryLevel", GetParam().stored);
    TestEnvironment env(store.open());
    const QString shown = QString::fromUtf8(GetParam().shown);

    DevicesView view(env);
    auto* list = child<QListWidget>(view, "deviceList");
    ASSERT_NE(list, nullptr);
    // The row is looked up by its accessible name because section headers take up rows of the list
    // too.
    QListWidgetItem* row = nullptr;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->data(Qt::AccessibleTextRole).toString() == QStringLiteral("Batería"))
            row = list->item(i);
    }
    ASSERT_NE(row, nullptr);
    const QVariant level = row->data(DeviceRowDelegate::LevelRole);
    EXPECT_EQ(BatteryIndicator::text(level.isValid() ? std::optional(level.toDouble()) : std::nullopt), shown);

    // value(0) yields a null pointer when nothing was fetched, which the assertion below catches
    // before the pane uses it.
    const auto device = env.mainContext().fetch<DeviceRecord>().value(0);
    ASSERT_TRUE(device);
    DeviceDetailView pane(env, device);
    EXPECT_EQ(child<MetricTile>(pane, "deviceBatteryTile")->valueText(), shown);
    EXPECT_EQ(child<QSlider>(pane, "deviceManualLevel")->value(), GetParam().slider);
    EXPECT_EQ(child<NumberText>(pane, "deviceManualLevelText")->text(), QStringLiteral("%1 %").arg(GetParam().slider));

    const DeviceEditorForm form = DeviceEditorForm::from(*device);
    // The form has a level exactly when the list shows one, yet its text follows the slider:
    // without a level it still reads "50 %".
    EXPECT_EQ(form.hasLevel, shown != QStringLiteral("No disponible"));
    EXPECT_EQ(form.levelText(), QStringLiteral("%1 %").arg(GetParam().slider));
}

// Both ends of the range count as valid, and negative zero is shown without its sign. 99.6 is the
// case where the two outputs differ: the text rounds to "100 %" while the slider takes the whole
// part, 99.
INSTANTIATE_TEST_SUITE_P(Stored, StoredDeviceLevels,
                         ::testing::Values(LevelCase{"NotANumber", notANumber, "No disponible", 50},
                                           LevelCase{"Infinity", infinity, "No disponible", 50},
                                           LevelCase{"MinusInfinity", -infinity, "No disponible", 50},
                                           LevelCase{"Huge", 1e308, "No disponible", 50},
                                           LevelCase{"MinusHuge", -1e308, "No disponible", 50},
                                           LevelCase{"Negative", -5.0, "No disponible", 50},
                                           LevelCase{"AboveFull", 150.0, "No disponible", 50},
                                           LevelCase{"Text", std::string("medio"), "No disponible", 50},
                                           LevelCase{"NegativeZero", -0.0, "0 %", 0},
                                           LevelCase{"Fraction", 99.6, "100 %", 99}),
                         CaseName());

// One column is overwritten per case; the rows that remain prove that the other two figures are
// unaffected.
struct SpecCase {
    const char* name;
    const char* column;
    HostileStore::Number stored;
    QStringList rows;  // the characteristics rows then shown
};

void PrintTo(const SpecCase& c, std::ostream* os) { *os << c.name; }

class StoredDeviceSpecs : public DevicesOutOfRange, public ::testing::WithParamInterface<SpecCase> {};

TEST_P(StoredDeviceSpecs, ShowOnlyPlausibleFigures)
{
    store.tamper("DeviceRecord", GetParam().column, GetParam().stored);
    TestEnvironment env(store.open());
    const auto device = env.mainContext().fetch<DeviceRecord>().value(0);
    ASSERT_TRUE(device);
    DeviceDetailView pane(env, device);
    EXPECT_EQ(characteristicRows(pane), GetParam().rows);
}

// The three rows of the untouched power bank, in the order the pane shows them. Each case below
// leaves out the one it spoils.
const QString capacity = QStringLiteral("Capacidad: 10000 mAh");
const QString energy = QStringLiteral("Energía nominal: 37,0 Wh");
const QString output = QStringLiteral("Potencia máxima: 20 W");

// Being finite is not enough: 5e6 W is an ordinary number and is still dropped. Negative zero is
// kept and shown as "0,0 W".
INSTANTIATE_TEST_SUITE_P(Stored, StoredDeviceSpecs,
                         ::testing::Values(SpecCase{"CapacityHuge", "capacitymAh", 1e308, {energy, output}},
                                           SpecCase{"CapacityInfinity", "capacitymAh", infinity, {energy, output}},
                                           SpecCase{"CapacityNegative", "capacitymAh", -10.0, {energy, output}},
                                           SpecCase{"EnergyHuge", "capacityWh", 1e308, {capacity, output}},
                                           SpecCase{"EnergyMinusInfinity", "capacityWh", -infinity, {capacity, output}},
                                           SpecCase{
                                               "EnergyText", "capacityWh", std::string("mucha"), {capacity, output}},
                                           SpecCase{"OutputInfinity", "maxOutputWatts", infinity, {capacity, energy}},
                                           SpecCase{"OutputBeyondAMegawatt", "maxOutputWatts", 5e6, {capacity, energy}},
                                           SpecCase{"OutputNegativeZero",
                                                    "maxOutputWatts",
                                                    -0.0,
                                                    {capacity, energy, QStringLiteral("Potencia máxima: 0,0 W")}}),
                         CaseName());

// Levels that come from a live reading rather than the store.
TEST(DevicesOutOfRangeReadings, LevelsOutsideZeroToAHundredAreNoLevel)
{
    LocaleScope spanish;
    const auto device = ScreenRulesSupport::device(QStringLiteral("Teclado"), DeviceCategory::other,
                                                   QStringLiteral("bt.1"));
    // One level above the range, one below it and one that is finite but enormous.
    for (const double level : {150.0, -5.0, 1e308}) {
        auto live = ScreenRulesSupport::reading(QStringLiteral("bt.1"));
        live.providerID = QStringLiteral("bluetooth.hid");
        live.batteryLevel = SourcedValue::make(level, DataSource::measured, QStringLiteral("HID"));
        EXPECT_EQ(DeviceList::rowBatteryLevel(*device, live), std::nullopt) << level;
        EXPECT_EQ(DeviceList::detectionCaption(live), QStringLiteral("Bluetooth · batería No disponible")) << level;
        // The first tile is the battery. Its value disappears but its origin stays "HID", so the
        // pane can still name where the level came from.
        const auto tiles = DeviceDetailText::stateTiles(*device, live, TemperatureUnit::celsius);
        EXPECT_EQ(tiles[0].text, QStringLiteral("No disponible")) << level;
        EXPECT_EQ(tiles[0].value.value, std::nullopt) << level;
        EXPECT_EQ(tiles[0].value.origin, QStringLiteral("HID")) << level;
    }
    // NaN compares false with both limits, so a plain "below 0 or above 100" check would let it
    // through. It must land on the middle position, 50.
    EXPECT_EQ(DeviceDetailText::sliderLevel(std::numeric_limits<double>::quiet_NaN()), 50);
    EXPECT_EQ(DeviceDetailText::sliderLevel(100), 100);
}

// A record changed in memory by a caller, not read from the store.
TEST(DevicesOutOfRangeRecords, AnUnreadableLevelIsNoLevelInTheEditorAndTheHistory)
{
    LocaleScope spanish;
    const auto device = ScreenRulesSupport::device(QStringLiteral("Reloj"));
    // The readers below have to reject this level themselves, as it reaches them without passing
    // through a store.
    device->setManualBatteryLevel(1e308);
    const DeviceEditorForm form = DeviceEditorForm::from(*device);
    EXPECT_FALSE(form.hasLevel);
    EXPECT_EQ(form.levelText(), QStringLiteral("50 %"));
    EXPECT_EQ(DeviceDetailText::manualOrUnavailable(*device).value, std::nullopt);

    QList<PowerSample> history;
    for (const double level : {40.0, 150.0, -5.0, infinity, 45.0}) {
        PowerSample s;
        // The size before the append spaces the samples one minute apart: 0, 60,000, 120,000 ms
        // and so on after the first.
        s.timestamp = timestampFromMSecs(1'700'000'000'000 + history.size() * 60'000);
        s.batteryLevel = level;
        history.append(s);
    }
    const auto content = DeviceDetailText::historyContent(history);
    // Of the five samples only 40 and 45 are within range. The others leave no point behind, not
    // even one pinned to 0 or 100.
    ASSERT_EQ(content.batteryPoints.size(), 2);
    EXPECT_EQ(content.batteryPoints[0].second, 40);
    EXPECT_EQ(content.batteryPoints[1].second, 45);
}

}  // namespace
