/*
 * Overwrites numbers in a stored charger database and checks that the chargers screen still shows
 * sensible figures. The fixtures build a valid store first, then a test tampers with one column
 * and only afterwards opens a TestEnvironment on it, so the bad value arrives through the normal
 * read path. StoredPortEstimates covers the estimate of a single port and the sums it feeds.
 * StoredGenericSpec covers the JSON that describes a generic charger's ports. Expected texts are
 * in Spanish, with a decimal comma.
 */
#include "Features/Chargers/ChargersView.h"

#include "DesignSystem/Components/Chip.h"
#include "DesignSystem/Components/LevelBar.h"
#include "DesignSystem/Components/MetricTile.h"
#include "Features/Chargers/PortCard.h"
#include "Features/Support/HostileStoreScreen.h"
#include "Features/ViewTestSupport.h"
#include "Support/CaseName.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace ViewTest;
using namespace HostileNumbers;

namespace {

struct Case {
    const char* name;
    // Takes a double or a text, so that a row can also put a word into a numeric column.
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
    // The store is built with a valid estimate before any tampering, so the overwritten column is
    // the one thing that differs between rows.
    StoredPortEstimates()
    {
        store.build([](StoreContext& context) {
            HostileScenes::onDeskPortC1(context,
                                        std::make_shared<DeviceRecord>(QStringLiteral("Lámpara"), QString(), QString(),
                                                                       DeviceCategory::other, std::nullopt));
        });
    }

    // Finds a legend row by the start of its accessible name, "Estimada: " for instance, and
    // returns the figure beside it. If no row matches, the returned marker makes the comparison
    // fail with a readable text.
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
    // The condition limits the change to port C1, where the lamp is.
    store.tamper("PortAssignmentRecord", "estimatedWatts", GetParam().stored, "portID = 'C1'");
    // Opened after the tampering, so the records are read with the changed value in them.
    TestEnvironment env(store.open());
    ChargersView view(env);
    const QWidget* card = child(view, "portCardC1");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(child<QLabel>(*card, "portPower")->text(), QString::fromUtf8(GetParam().power));
    const auto* field = child<QLineEdit>(*card, "portEstimate");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QString::fromUtf8(GetParam().field));
    const auto* bar = child<LevelBar>(*card, "portLevelBar");
    // An unknown power gives the bar no fraction at all. Where there is one it must stay between 0
    // and 1, whatever was stored.
    if (bar->fraction()) {
        EXPECT_GE(*bar->fraction(), 0);
        EXPECT_LE(*bar->fraction(), 1);
    }
    EXPECT_EQ(legendValue(view, QStringLiteral("Estimada")), QString::fromUtf8(GetParam().estimate));
    // The two figures treat an unknown estimate differently: the legend's sum goes on at 0,0 W,
    // while the known power says that there is none.
    EXPECT_EQ(child<MetricTile>(view, "knownPowerTile")->valueText(), QString::fromUtf8(GetParam().known));
}

// Values that are not finite, are negative or are enormous, and text, count as no estimate: the
// field is empty and the sum stays at zero. Negative zero equals zero and is a valid estimate, so
// it shows 0,0 W and a known power of 0,0 W. The last row is the control: 7.5 passes unchanged
// through the card, the field, the legend and the tile.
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

// A generic desk charger of eight 30 W ports, a lamp on C1; then its stored
// spec is overwritten by another program.
class StoredGenericSpec : public HostileStoreScreen {
protected:
    StoredGenericSpec()
    {
        store.build([](StoreContext& context) {
            auto lamp = std::make_shared<DeviceRecord>(QStringLiteral("Lámpara"), QString(), QString(),
                                                       DeviceCategory::other, std::nullopt);
            context.insert(lamp);
            // Eight ports of 30 W add up to the 240 W given as the total below.
            QList<std::pair<PortType, double>> ports(8, {PortType::usbC, 30});
            const GenericChargerSpec spec{240, GenericChargerSpec::portsFrom(ports), ChargerStyle::desk};
            auto charger = std::make_shared<ChargerRecord>(QStringLiteral("Regleta"), QStringLiteral("generic"));
            charger->setGenericSpec(spec);
            context.insert(charger);
            // Creates the port rows from the profile. It has to run before assignment("C1") is
            // used, because that row does not exist until then.
            charger->syncPorts(ChargerProfile::generic(spec), context);
            charger->assignment(QStringLiteral("C1"))->setDeviceID(lamp->id());
        });
    }

    // Texts in the order findChildren returns the chips; the tests read the first one, which holds
    // the nominal power.
    static QStringList chips(const QWidget& view)
    {
        QStringList texts;
        for (const Chip* chip : view.findChildren<Chip*>())
            texts.append(chip->text());
        return texts;
    }

    // Sorted so that the comparison does not depend on the widget tree. The sort is by text, which
    // matches the port numbers as long as they have one digit: C10 would come before C2.
    static QStringList portCards(const QWidget& view)
    {
        QStringList names;
        for (const PortCard* card : view.findChildren<PortCard*>())
            names.append(card->objectName());
        names.sort();
        return names;
    }
};

// Five thousand ports of 1e308 W and the largest integer as the total.
QByteArray thousandsOfHugePorts()
{
    QJsonArray ports;
    for (int i = 1; i <= 5000; ++i)
        ports.append(QJsonObject{{"id", QStringLiteral("C%1").arg(i)}, {"type", "usbC"}, {"maxWatts", 1e308}});
    return QJsonDocument(QJsonObject{{"totalMaxWatts", 9223372036854775807.0}, {"ports", ports}, {"form", "desk"}})
        .toJson(QJsonDocument::Compact);
}

// Of the 5000 ports the first eight remain, each cut to 240 W, and the total becomes 8 × 240 =
// 1920 W. The lamp stays on C1 because that port ID is among those kept.
TEST_F(StoredGenericSpec, WithThousandsOfHugePortsOpensAsTheLargestChargerTheEditorAllows)
{
    store.tamperBytes("ChargerRecord", "genericSpecData", thousandsOfHugePorts());
    TestEnvironment env(store.open());
    ChargersView view(env);
    view.show();
    QCoreApplication::processEvents();

    EXPECT_EQ(portCards(view), (QStringList{"portCardC1", "portCardC2", "portCardC3", "portCardC4", "portCardC5",
                                            "portCardC6", "portCardC7", "portCardC8"}));
    // value(0) gives an empty string when there are no chips, so a missing chip fails the
    // comparison instead of reading past the end.
    EXPECT_EQ(chips(view).value(0), QStringLiteral("1920 W nominales"));
    EXPECT_EQ(child<QComboBox>(*child(view, "portCardC1"), "portDevicePicker")->currentText(),
              QStringLiteral("Lámpara"))
        << "the charger keeps its assignments";
    EXPECT_EQ(child<QLabel>(*child(view, "portCardC1"), "portMaximum")->text(), QStringLiteral("máx. 240 W"));
}

// Here the ports themselves are plausible, so they are kept as stored and the total is replaced by
// their sum, 30 + 20 = 50 W.
TEST_F(StoredGenericSpec, WithAnAbsurdTotalShowsTheSumOfItsPorts)
{
    // Written as text rather than built with QJsonObject, so the total reaches the store digit for
    // digit. The two raw strings are joined into one document.
    store.tamperBytes("ChargerRecord", "genericSpecData",
                      R"({"totalMaxWatts":9223372036854775807,"ports":[{"id":"C1","type":"usbC","maxWatts":30},)"
                      R"({"id":"C2","type":"usbC","maxWatts":20}],"form":"desk"})");
    TestEnvironment env(store.open());
    ChargersView view(env);
    view.show();
    QCoreApplication::processEvents();

    EXPECT_EQ(chips(view).value(0), QStringLiteral("50 W nominales"));
    EXPECT_EQ(portCards(view), (QStringList{"portCardC1", "portCardC2"}));
}

}  // namespace
