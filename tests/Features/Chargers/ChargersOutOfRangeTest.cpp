#include "Features/Chargers/ChargersView.h"

#include "DesignSystem/Components/LevelBar.h"
#include "DesignSystem/Components/MetricTile.h"
#include "Features/Support/HostileStoreScreen.h"
#include "Features/ViewTestSupport.h"
#include "Support/CaseName.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace ViewTest;
using namespace HostileNumbers;

namespace {

struct Case {
    const char* name;
    HostileStore::Number stored;
    const char* power;     // the port card's power text
    const char* field;     // the port card's estimate field
    const char* estimate;  // the legend's estimated sum
    const char* known;     // the charger's known power
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// A hand-entered lamp on port C1 of the desk station with an estimate of
// 7.5 W; then the stored estimate is overwritten.
class StoredPortEstimates : public HostileStoreScreen, public ::testing::WithParamInterface<Case> {
protected:
    StoredPortEstimates()
    {
        store.build([](StoreContext& context) {
            HostileScenes::onDeskPortC1(context,
                                        std::make_shared<DeviceRecord>(QStringLiteral("Lámpara"), QString(), QString(),
                                                                       DeviceCategory::other, std::nullopt));
        });
    }

    static QString legendValue(const QWidget& view, const QString& label)
    {
        for (const QWidget* item : view.findChildren<QWidget*>(QStringLiteral("legendItem"))) {
            if (item->accessibleName().startsWith(label + QStringLiteral(": ")))
                return item->findChild<QLabel*>(QStringLiteral("legendValue"))->text();
        }
        return QStringLiteral("<no legend item>");
    }
};

TEST_P(StoredPortEstimates, ShowAsUnknownAndAreLeftOutOfTheSums)
{
    store.tamper("PortAssignmentRecord", "estimatedWatts", GetParam().stored, "portID = 'C1'");
    TestEnvironment env(store.open());
    ChargersView view(env);
    const QWidget* card = child(view, "portCardC1");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(child<QLabel>(*card, "portPower")->text(), QString::fromUtf8(GetParam().power));
    const auto* field = child<QLineEdit>(*card, "portEstimate");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QString::fromUtf8(GetParam().field));
    const auto* bar = child<LevelBar>(*card, "portLevelBar");
    if (bar->fraction()) {
        EXPECT_GE(*bar->fraction(), 0);
        EXPECT_LE(*bar->fraction(), 1);
    }
    EXPECT_EQ(legendValue(view, QStringLiteral("Estimada")), QString::fromUtf8(GetParam().estimate));
    EXPECT_EQ(child<MetricTile>(view, "knownPowerTile")->valueText(), QString::fromUtf8(GetParam().known));
}

INSTANTIATE_TEST_SUITE_P(
    Stored, StoredPortEstimates,
    ::testing::Values(Case{"NotANumber", notANumber, "Desconocida", "", "0,0 W", "No disponible"},
                      Case{"Infinity", infinity, "Desconocida", "", "0,0 W", "No disponible"},
                      Case{"MinusInfinity", -infinity, "Desconocida", "", "0,0 W", "No disponible"},
                      Case{"Huge", 1e308, "Desconocida", "", "0,0 W", "No disponible"},
                      Case{"MinusHuge", -1e308, "Desconocida", "", "0,0 W", "No disponible"},
                      Case{"Negative", -5.0, "Desconocida", "", "0,0 W", "No disponible"},
                      Case{"BeyondAMegawatt", 2e6, "Desconocida", "", "0,0 W", "No disponible"},
                      Case{"Text", std::string("mucho"), "Desconocida", "", "0,0 W", "No disponible"},
                      Case{"NegativeZero", -0.0, "0,0 W", "0", "0,0 W", "0,0 W"},
                      Case{"Ordinary", 7.5, "7,5 W", "7,5", "7,5 W", "7,5 W"}),
    CaseName());

}  // namespace
