/*
 * Feeds impossible numbers to the menu bar panel and checks that they appear as "No disponible" or
 * as no level, never as a figure. The parameterised test goes through the whole path: it builds a
 * store, overwrites two stored values, and only then opens it and shows the panel, so the bad
 * values arrive the way saved data does. The last test skips storage and widgets and hands live
 * readings straight to MenuBarContent::panel.
 */
#include "Features/MenuBar/MenuBarContent.h"
#include "Features/MenuBar/MenuBarView.h"

#include "DesignSystem/Components/LevelBar.h"
#include "Features/Support/HostileStoreScreen.h"
#include "Features/ViewTestSupport.h"
#include "Support/CaseName.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace ViewTest;
using namespace HostileNumbers;

namespace {

// The stored value may be a double or a text. Level and power have separate expectations because
// the same number can be valid for one and not for the other.
struct Case {
    const char* name;
    HostileStore::Number stored;  // in both the level and the estimate
    const char* level;            // the device row's battery text
    const char* known;            // the charger's known power
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// A hand-entered power bank at 50 % on port C1 of the desk station with an
// estimate of 7.5 W; then its stored level and estimate are overwritten.
class StoredPanelFigures : public HostileStoreScreen, public ::testing::WithParamInterface<Case> {
protected:
    // The rows have to exist before the test body can tamper with them.
    StoredPanelFigures()
    {
        store.build(
            [](StoreContext& context) { HostileScenes::onDeskPortC1(context, HostileScenes::powerBankAtHalf()); });
    }
};

TEST_P(StoredPanelFigures, ShowAsNotAvailableAndStayOutOfTheTotal)
{
    store.tamper("DeviceRecord", "manualBatteryLevel", GetParam().stored);
    // The condition limits the change to the assignment of port C1.
    store.tamper("PortAssignmentRecord", "estimatedWatts", GetParam().stored, "portID = 'C1'");
    TestEnvironment env(store.open());
    ASSERT_TRUE(env.tick());
    MenuBarView panel(env);
    panel.popUp(QRect(100, 0, 24, 24));

    // Level and name are looked up within this row, so a missing row has to stop the test here.
    const QWidget* row = panel.findChild<QWidget*>(QStringLiteral("panelDeviceRow"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->findChild<QWidget*>(QStringLiteral("BatteryIndicator"))->accessibleName(),
              QString::fromUtf8(GetParam().level));
    EXPECT_EQ(panel.findChild<QLabel*>(QStringLiteral("panelKnownPower"))->text(), QString::fromUtf8(GetParam().known));
    const auto* bar = panel.findChild<LevelBar*>(QStringLiteral("panelLevelBar"));
    ASSERT_NE(bar, nullptr);
    // A bar without a fraction is accepted; one that has a fraction must keep it between 0 and 1,
    // whatever was stored.
    if (bar->fraction()) {
        EXPECT_GE(*bar->fraction(), 0);
        EXPECT_LE(*bar->fraction(), 1);
    }
}

// 1e308 is finite, so a check for infinity alone would let it through. 150 is too high for a
// percentage but a plausible wattage, hence "150 W" beside an unavailable level. Negative zero
// counts as zero and is shown without its sign.
INSTANTIATE_TEST_SUITE_P(Stored, StoredPanelFigures,
                         ::testing::Values(Case{"NotANumber", notANumber, "No disponible", "No disponible"},
                                           Case{"Infinity", infinity, "No disponible", "No disponible"},
                                           Case{"MinusInfinity", -infinity, "No disponible", "No disponible"},
                                           Case{"Huge", 1e308, "No disponible", "No disponible"},
                                           Case{"MinusHuge", -1e308, "No disponible", "No disponible"},
                                           Case{"Negative", -5.0, "No disponible", "No disponible"},
                                           Case{"AboveFull", 150.0, "No disponible", "150 W"},
                                           Case{"Text", std::string("x"), "No disponible", "No disponible"},
                                           Case{"NegativeZero", -0.0, "0 %", "0,0 W"}),
                         CaseName());

// Levels of live readings, before any widget.
TEST(MenuBarOutOfRangeRows, ShowNoLevelOutsideZeroToAHundred)
{
    // The device, the reading and the key in the inputs all use usb.1; that shared key ties the
    // live level to this row.
    auto bank = std::make_shared<DeviceRecord>(QStringLiteral("Batería"), QString(), QString(),
                                               DeviceCategory::powerBank, QStringLiteral("usb.1"));
    for (const double level : {150.0, -5.0, 1e308}) {
        DeviceReading live = reading(QStringLiteral("usb.devices"), QStringLiteral("usb.1"), QStringLiteral("Batería"));
        live.batteryLevel = SourcedValue::make(level, DataSource::measured, QStringLiteral("USB"));
        MenuBarContent::PanelInputs inputs;
        inputs.readings.insert(QStringLiteral("usb.1"), live);
        inputs.devices = {bank};
        const auto panel = MenuBarContent::panel(inputs);
        // The device stays listed and loses only its level. The assertion also guards the index
        // below.
        ASSERT_EQ(panel.devices.size(), 1);
        EXPECT_EQ(panel.devices[0].level, std::nullopt) << level;
    }
}

}  // namespace
