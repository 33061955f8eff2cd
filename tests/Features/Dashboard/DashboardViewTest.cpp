/*
 * Builds whole dashboards against a test environment and checks what they show by finding widgets
 * through their object names. Tests put chargers, devices, alerts and readings into the
 * environment, run a tick where readings matter, and compare texts, accessible names, fonts and
 * positions. Views react to later changes through the event loop, so checks after a change wait
 * with a time limit instead of looking at once. Object names and Spanish texts are therefore part
 * of what is tested, and renaming a widget breaks a lookup here. Other tests keep pointers to
 * widgets to prove that a tick updates cards instead of replacing them.
 */
#include "Features/Dashboard/DashboardView.h"
#include "Core/AppSettings.h"
#include "Core/MonitoringService.h"
#include "DesignSystem/Components/ElidedLabel.h"
#include "DesignSystem/Components/NumberText.h"
#include "DesignSystem/OC.h"
#include "DesignSystem/PlainText.h"
#include "Features/Common/PowerChart.h"
#include "Features/Common/ReadFailureNote.h"
#include "Features/Support/FailingReads.h"
#include "Features/ViewTestSupport.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>

#include <gtest/gtest.h>

#include <functional>

using namespace ViewTest;

namespace {

// Gives each test a fresh environment with Spanish texts, plus lookups that report a missing
// widget as a value the test can compare.
class DashboardViewTest : public ::testing::Test {
protected:
    // Animations are off before a view is built, so a check does not meet a widget halfway through
    // a transition.
    DashboardViewTest() { OC::Motion::setAnimationsEnabled(false); }

    // Searches the whole tree below the parent and returns the first match by name and type, or
    // null. Tests use the null to prove that a card is absent, so a misspelled name would make
    // such a check pass for nothing.
    template <typename W = QWidget>
    static W* child(const QWidget& parent, const char* name)
    {
        return parent.findChild<W*>(QString::fromLatin1(name));
    }

    // The detail text of a section title, empty when it has none.
    static QString detailOf(const QWidget& view, const char* titleName)
    {
        const QWidget* title = child(view, titleName);
        // The marker keeps a missing title apart from a title without detail. Comparing with an
        // empty string therefore also proves that the title exists.
        if (!title)
            return QStringLiteral("<no title>");
        const auto* detail = title->findChild<QLabel*>(QStringLiteral("detail"));
        return detail ? detail->text() : QString();
    }

    static QStringList labelTexts(const QWidget& parent, const char* name)
    {
        // Collects the texts of all labels that share a name; the list is empty when there are
        // none, so comparing lists checks both number and content.
        QStringList result;
        for (const QLabel* label : parent.findChildren<QLabel*>(QString::fromLatin1(name)))
            result.append(label->text());
        return result;
    }

    // A catalog charger other than the desk station, with fewer ports.
    static const ChargerProfile& otherProfile()
    {
        // Returns the first catalog entry with another id, and the desk station itself if there is
        // no other. The result is a reference, so it relies on the catalog outliving the call.
        for (const ChargerProfile& profile : ChargerProfile::catalog())
            if (profile.id != ChargerProfile::ankerPrimeA2683().id)
                return profile;
        return ChargerProfile::ankerPrimeA2683();
    }

    // Declared before the environment, so the Spanish locale is set before the environment is
    // built and is restored after it is gone.
    LocaleScope spanish;
    TestEnvironment env;
};

TEST_F(DashboardViewTest, EmptyStoreOffersToAddACharger)
{
    // Starting from the dashboard makes the later move to the chargers section an effect of the
    // click.
    env.setSelection(SidebarItem::dashboard);
    DashboardView view(env);
    EXPECT_EQ(child(view, "chargerPicker"), nullptr);
    EXPECT_EQ(child(view, "chargerNamePill"), nullptr);
    EXPECT_EQ(child(view, "chargerHeroCard"), nullptr);
    ASSERT_NE(child(view, "noChargerCard"), nullptr);
    // Compares equal only if the title is there and has no detail: without a charger there are no
    // ports to count.
    EXPECT_EQ(detailOf(view, "connectedDevicesTitle"), QString());
    EXPECT_NE(child(view, "noDevicesCard"), nullptr);
    EXPECT_NE(child(view, "timelineCollecting"), nullptr);
    EXPECT_EQ(child(view, "macStatusCard"), nullptr);
    EXPECT_NE(child(view, "noAlertsNote"), nullptr);
    EXPECT_EQ(detailOf(view, "activeAlertsTitle"), QString());

    auto* add = child<QPushButton>(view, "addChargerButton");
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->accessibleName(), QStringLiteral("Añadir cargador"));
    // The click changes the selection directly, so no wait is needed before reading it.
    add->click();
    EXPECT_EQ(env.selection(), SidebarItem::chargers);
}

TEST_F(DashboardViewTest, OneChargerShowsItsNamePillAndHeroCard)
{
    env.addCharger(QStringLiteral("Escritorio"), ChargerProfile::ankerPrimeA2683().id);
    DashboardView view(env);
    auto* pill = child(view, "chargerNamePill");
    ASSERT_NE(pill, nullptr);
    EXPECT_EQ(pill->accessibleName(), QStringLiteral("Escritorio"));
    // The picker appears only when there is something to choose between.
    EXPECT_EQ(child(view, "chargerPicker"), nullptr);
    ASSERT_NE(child(view, "chargerHeroCard"), nullptr);
    EXPECT_EQ(child<QLabel>(view, "heroName")->text(), QStringLiteral("Escritorio"));
    EXPECT_EQ(child<QLabel>(view, "heroSubtitle")->text(),
              QStringLiteral("Estación de carga de escritorio · Anker A2683"));
    // The charger was added without a device on its ports, hence this status and the 0 in the
    // count below.
    EXPECT_EQ(child(view, "heroStatusPill")->accessibleName(), QStringLiteral("Sin asignar"));
    EXPECT_EQ(detailOf(view, "connectedDevicesTitle"), QStringLiteral("0 de 6 puertos en uso"));
}

TEST_F(DashboardViewTest, PickingTheNewerChargerStoresItsIdAndTheScreenFollows)
{
    // The desk station is added first, so it is the older one: it comes first in the picker and is
    // the choice while no setting names another.
    const auto desk = env.addCharger(QStringLiteral("Escritorio"), ChargerProfile::ankerPrimeA2683().id);
    const auto travel = env.addCharger(QStringLiteral("Viaje"), otherProfile().id);
    const auto phone = env.addDevice(QStringLiteral("iPhone"), QStringLiteral("usb.1"));
    desk->ports()[0]->setDeviceID(phone->id());
    // The assignment is saved before the view is built, so the first drawing already counts one
    // port.
    env.mainContext().save();
    DashboardView view(env);
    view.show();

    auto* picker = child<QComboBox>(view, "chargerPicker");
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->count(), 2);
    EXPECT_EQ(picker->currentText(), QStringLiteral("Escritorio"));
    EXPECT_EQ(detailOf(view, "connectedDevicesTitle"), QStringLiteral("1 de 6 puertos en uso"));

    // The setting holds the id without braces and in upper case; toString() gives lower case, so
    // the strings would differ without toUpper().
    const QString travelID = travel->id().toString(QUuid::WithoutBraces).toUpper();
    // Setting the index from code does not emit activated(), which Qt keeps for a choice made by
    // the user, so the test emits it itself.
    emit picker->activated(1);
    EXPECT_EQ(env.appSettings.selectedChargerID(), std::optional(travelID));
    // The setting is stored at once, but the screen follows through the event loop, hence the wait
    // of up to two seconds.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return child<QLabel>(view, "heroName")->text() == QStringLiteral("Viaje"); }, 2000));
    const int ports = int(otherProfile().ports.size());
    EXPECT_EQ(detailOf(view, "connectedDevicesTitle"), QStringLiteral("0 de %1 puertos en uso").arg(ports));
    // The picker is looked up again because the rebuild may have replaced the one found earlier.
    EXPECT_EQ(child<QComboBox>(view, "chargerPicker")->currentText(), QStringLiteral("Viaje"));
}

TEST_F(DashboardViewTest, SettingNamingADeletedChargerFallsBackToTheOldest)
{
    env.addCharger(QStringLiteral("Escritorio"), ChargerProfile::ankerPrimeA2683().id);
    env.addCharger(QStringLiteral("Viaje"), otherProfile().id);
    // A well-formed id that belongs to no charger, in the same form the picker stores.
    const QString gone = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    env.appSettings.setSelectedChargerID(gone);
    DashboardView view(env);
    EXPECT_EQ(child<QComboBox>(view, "chargerPicker")->currentText(), QStringLiteral("Escritorio"));
    EXPECT_EQ(child<QLabel>(view, "heroName")->text(), QStringLiteral("Escritorio"));
    // Falling back changes what is drawn and leaves the setting as it was.
    EXPECT_EQ(env.appSettings.selectedChargerID(), std::optional(gone));
}

TEST_F(DashboardViewTest, UnresolvedProfileShowsNoChargerButCountsNoPorts)
{
    env.addCharger(QStringLiteral("Misterio"), QStringLiteral("no.such.profile"));
    DashboardView view(env);
    EXPECT_NE(child(view, "noChargerCard"), nullptr);
    EXPECT_EQ(child(view, "chargerHeroCard"), nullptr);
    // The pill needs just the charger's name, so it stays although the profile cannot be resolved
    // and the hero card has nothing to draw.
    EXPECT_NE(child(view, "chargerNamePill"), nullptr);
    EXPECT_EQ(detailOf(view, "connectedDevicesTitle"), QStringLiteral("0 de 0 puertos en uso"));
}

TEST_F(DashboardViewTest, ListsOnlyRegisteredDevicesWithALiveReadingAndTheirPorts)
{
    const auto desk = env.addCharger(QStringLiteral("Escritorio"), ChargerProfile::ankerPrimeA2683().id);
    const auto phone = env.addDevice(QStringLiteral("iPhone"), QStringLiteral("usb.1"));
    env.addDevice(QStringLiteral("Ratón"), QStringLiteral("bt.1"));  // registered, no reading
    desk->ports()[0]->setDeviceID(phone->id());
    env.mainContext().save();
    // The three identifiers cover the cases: usb.1 has a record and a reading, bt.1 only a record,
    // usb.9 only a reading. One card must come out of them.
    env.devices->setReadings(
        {reading(QStringLiteral("usb.devices"), QStringLiteral("usb.1"), QStringLiteral("iPhone"), 18.4, 70),
         reading(QStringLiteral("usb.devices"), QStringLiteral("usb.9"), QStringLiteral("Extraño"), 5, 20)});
    ASSERT_TRUE(env.tick());

    DashboardView view(env);
    EXPECT_EQ(child(view, "noDevicesCard"), nullptr);
    EXPECT_EQ(labelTexts(view, "deviceCardName"), QStringList{QStringLiteral("iPhone")});
    const QString port = desk->ports()[0]->portID();
    // The expected text is built from the port's id: the letter picks the connector and the rest
    // is the number. C1 would give "USB-C " followed by the isolated 1.
    EXPECT_EQ(labelTexts(view, "deviceCardSubtitle"),
              QStringList{(port.startsWith(u'C') ? QStringLiteral("USB-C ") : QStringLiteral("USB-A "))
                          + PlainText::isolated(port.mid(1))});
    // 18.4 W is shown in whole watts, while the 7.5 W used in other tests keeps its decimal.
    EXPECT_EQ(child(view, "deviceCardPower")->accessibleName(), QStringLiteral("18 W"));
    EXPECT_EQ(child(view, "heroStatusPill")->accessibleName(), QStringLiteral("En uso"));
    EXPECT_EQ(detailOf(view, "connectedDevicesTitle"), QStringLiteral("1 de 6 puertos en uso"));
}

TEST_F(DashboardViewTest, RedrawsWhenAReadingArrives)
{
    env.addDevice(QStringLiteral("iPhone"), QStringLiteral("usb.1"));
    DashboardView view(env);
    view.show();
    // The view exists before the reading does, so what follows has to come from a redraw and not
    // from the first drawing.
    EXPECT_NE(child(view, "noDevicesCard"), nullptr);
    env.devices->setReadings(
        {reading(QStringLiteral("usb.devices"), QStringLiteral("usb.1"), QStringLiteral("iPhone"), 7.5, 40)});
    ASSERT_TRUE(env.tick());
    // The empty note disappearing is the sign that the redraw has happened; the values are read
    // only after it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return child(view, "noDevicesCard") == nullptr; }, 2000));
    EXPECT_EQ(child(view, "deviceCardPower")->accessibleName(), QStringLiteral("7,5 W"));
    EXPECT_EQ(child(view, "timelineTotal")->accessibleName(), QStringLiteral("7,5 W"));
}

TEST_F(DashboardViewTest, ATickShowsNewValuesInTheCardsItAlreadyHas)
{
    const auto desk = env.addCharger(QStringLiteral("Escritorio"), ChargerProfile::ankerPrimeA2683().id);
    const auto phone = env.addDevice(QStringLiteral("iPhone"), QStringLiteral("usb.1"));
    desk->ports()[0]->setDeviceID(phone->id());
    env.mainContext().save();
    // Replaces the phone's reading and runs one tick, so each call adds one power sample.
    const auto charging = [&](double watts) {
        env.devices->setReadings(
            {reading(QStringLiteral("usb.devices"), QStringLiteral("usb.1"), QStringLiteral("iPhone"), watts, 40)});
        return env.tick();
    };
    ASSERT_TRUE(charging(7.5));
    ASSERT_TRUE(charging(8));  // two real samples: the chart is drawn
    DashboardView view(env);
    view.show();
    // These pointers are kept to compare identity later: the same address means the widget was
    // updated in place.
    const QWidget* card = child(view, "deviceLiveCard");
    const QWidget* hero = child(view, "chargerHeroCard");
    const QWidget* chart = child(view, "powerChart");
    ASSERT_NE(card, nullptr);
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(chart, nullptr);

    ASSERT_TRUE(charging(12.5));
    // 12.5 rounds to 13 W. Waiting for that text first matters, since the pointer checks below
    // would also pass on a view that had not reacted yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return child(view, "deviceCardPower")->accessibleName() == u"13 W"; }, 2000));
    EXPECT_EQ(child(view, "deviceLiveCard"), card);
    EXPECT_EQ(child(view, "chargerHeroCard"), hero);
    EXPECT_EQ(child(view, "powerChart"), chart);
    // The kept chart took in the new sample.
    const auto& lines = qobject_cast<const PowerChartView*>(chart)->lines();
    // One device gives one line, and its three points are the samples 7.5, 8 and 12.5.
    ASSERT_EQ(lines.size(), 1);
    ASSERT_EQ(lines.first().points.size(), 3);
    EXPECT_EQ(lines.first().points.last().second, 12.5);
    EXPECT_EQ(child(view, "heroKnownPower")->accessibleName(), QStringLiteral("13 W"));
    EXPECT_EQ(child(view, "timelineTotal")->accessibleName(), QStringLiteral("13 W"));

    // A renamed device gets a new card with its new name.
    phone->setName(QStringLiteral("iPhone 15"));
    // The new name reaches the view through the save; no tick is run for it.
    env.mainContext().save();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return labelTexts(view, "deviceCardName") == QStringList{u"iPhone 15"_qs}; }, 2000));
}

TEST_F(DashboardViewTest, ATickKeepsTheCardOfferingToAddACharger)
{
    env.addDevice(QStringLiteral("iPhone"), QStringLiteral("usb.1"));
    DashboardView view(env);
    view.show();
    // A QPointer turns null when its widget is deleted. With a plain pointer, a new card placed at
    // the freed address could pass for the old one.
    const QPointer<QWidget> card = child(view, "noChargerCard");
    ASSERT_NE(card, nullptr);

    env.devices->setReadings(
        {reading(QStringLiteral("usb.devices"), QStringLiteral("usb.1"), QStringLiteral("iPhone"), 7.5, 40)});
    ASSERT_TRUE(env.tick());
    // The devices section must have changed before the charger card is compared, or the check
    // would prove nothing about the redraw.
    ASSERT_TRUE(QTest::qWaitFor([&] { return child(view, "noDevicesCard") == nullptr; }, 2000));
    EXPECT_EQ(child(view, "noChargerCard"), card.data());
}

TEST_F(DashboardViewTest, TheChartDrawsOnlyDevicesWithRealInputPower)
{
    // A watch that reports its level and a tablet whose power is an estimate
    // beside one phone that is measured.
    const auto round = [&](double watts) {
        auto tablet = reading(QStringLiteral("usb.devices"), QStringLiteral("usb.3"), QStringLiteral("iPad"), 9, 70);
        // Only the source differs from a measured power, so this is what must keep the tablet off
        // the chart.
        tablet.inputPower = SourcedValue::make(9, DataSource::estimated, QStringLiteral("Estimado"));
        env.devices->setReadings(
            {reading(QStringLiteral("usb.devices"), QStringLiteral("usb.1"), QStringLiteral("iPhone"), watts, 40),
             reading(QStringLiteral("usb.devices"), QStringLiteral("usb.2"), QStringLiteral("Apple Watch"),
                     std::nullopt, 60),
             tablet});
        return env.tick();
    };
    ASSERT_TRUE(round(7.5));
    ASSERT_TRUE(round(8));
    // Three rounds give three samples, which the number of points below relies on.
    ASSERT_TRUE(round(8.5));
    DashboardView view(env);
    const auto* chart = child<PowerChartView>(view, "powerChart");
    ASSERT_NE(chart, nullptr);
    // The watch has no power and the tablet's is estimated, so the phone's line is the only one
    // left.
    ASSERT_EQ(chart->lines().size(), 1);
    EXPECT_EQ(chart->lines().first().name, QStringLiteral("iPhone"));
    EXPECT_EQ(chart->lines().first().points.size(), 3);
    EXPECT_EQ(chart->lines().first().colorIndex, 0);  // the electric colour
    // With a single line there is nothing to tell apart, so the legend is hidden.
    EXPECT_FALSE(chart->chart()->legend()->isVisible());
    QStringList drawn;
    // One device is drawn as two series with the same name. The order matters: the filled area is
    // added first so that the line lies on top of it.
    for (const QAbstractSeries* series : chart->chart()->series())
        drawn.append(series->name());
    EXPECT_EQ(drawn, (QStringList{QStringLiteral("iPhone"), QStringLiteral("iPhone")}));  // area, then line
    EXPECT_EQ(chart->chart()->series().first()->type(), QAbstractSeries::SeriesTypeArea);
}

TEST_F(DashboardViewTest, ShowsTheFiveNewestOfSevenUnreadAlerts)
{
    for (int i = 0; i < 7; ++i)
        env.addAlert(AlertKind::fullyCharged);
    // An eighth alert, already read, which must not raise the count to 8.
    env.addAlert(AlertKind::fullyCharged, true);
    DashboardView view(env);
    EXPECT_EQ(detailOf(view, "activeAlertsTitle"), QStringLiteral("7 sin leer"));
    // The title counts all seven unread alerts while the list stops at five, which is why the
    // button to see the rest is there.
    EXPECT_EQ(view.findChildren<QWidget*>(QStringLiteral("dashboardAlertRow")).size(), 5);
    EXPECT_EQ(child(view, "noAlertsNote"), nullptr);
    auto* all = child<QPushButton>(view, "viewAllAlertsButton");
    ASSERT_NE(all, nullptr);
    all->click();
    EXPECT_EQ(env.selection(), SidebarItem::alerts);
}

// What only informs is read as information: the latest alerts as the items
// of a list, the drawing's ports as text. A control a screen reader finds
// here can be used.
TEST_F(DashboardViewTest, AlertRowsAndPortCellsAreReadAsInformationAndEveryControlCanBeUsed)
{
    env.addCharger(QStringLiteral("Escritorio"), ChargerProfile::ankerPrimeA2683().id);
    for (int i = 0; i < 3; ++i)
        env.addAlert(AlertKind::fullyCharged);
    DashboardView view(env);
    // The view is given a size and shown before its accessible tree is examined, so the roles and
    // states come from a laid-out screen.
    view.resize(1200, 900);
    view.show();

    const auto rows = view.findChildren<QWidget*>(QStringLiteral("dashboardAlertRow"));
    ASSERT_EQ(rows.size(), 3);
    for (QWidget* row : rows) {
        // The parent's role and name are checked too, because a screen reader announces a row as a
        // list item only inside a list.
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(row);
        EXPECT_EQ(read->role(), QAccessible::ListItem);
        EXPECT_EQ(read->parent()->role(), QAccessible::List);
        EXPECT_EQ(read->parent()->text(QAccessible::Name), QStringLiteral("Alertas activas"));
    }
    const QWidget* hero = child(view, "heroIllustration");
    ASSERT_NE(hero, nullptr);
    for (const PortSpec& port : ChargerProfile::ankerPrimeA2683().ports) {
        // Cells are named "port" plus the port's id, such as "portC1", so the profile's own list
        // of ports decides what must be found.
        const QWidget* cell = hero->findChild<QWidget*>(QStringLiteral("port") + port.id);
        ASSERT_NE(cell, nullptr) << port.id.toStdString();
        EXPECT_EQ(QAccessible::queryAccessibleInterface(const_cast<QWidget*>(cell))->role(), QAccessible::StaticText)
            << port.id.toStdString();
    }

    // Roles that a screen reader offers as something to operate; a node with another role is only
    // passed through.
    static const QSet<QAccessible::Role> controls{QAccessible::PushButton, QAccessible::RadioButton,
                                                  QAccessible::CheckBox, QAccessible::Button};
    // The lambda calls itself, which needs a named type such as std::function; a variable declared
    // auto could not be used inside its own initialiser.
    const std::function<void(QAccessibleInterface*)> visit = [&](QAccessibleInterface* node) {
        if (controls.contains(node->role())) {
            // Adds the control's accessible name to a failure message, since otherwise a failure
            // deep in the tree would not say which control it was.
            SCOPED_TRACE(node->text(QAccessible::Name).toStdString());
            EXPECT_FALSE(node->state().disabled);
            // A failing ASSERT leaves just this call of visit, so the children of that control are
            // skipped while its siblings are still checked. It also protects the next line from a
            // null pointer.
            ASSERT_NE(node->actionInterface(), nullptr);
            EXPECT_FALSE(node->actionInterface()->actionNames().isEmpty());
        }
        for (int i = 0; i < node->childCount(); ++i)
            visit(node->child(i));
    };
    visit(QAccessible::queryAccessibleInterface(&view));
}

TEST_F(DashboardViewTest, ThisComputerCardFollowsItsReading)
{
    DashboardView view(env);
    view.show();
    // Without a reading for this computer the card is left out entirely, so its appearance below
    // is due to the tick.
    EXPECT_EQ(child(view, "macStatusCard"), nullptr);
    auto mac = reading(QStringLiteral("mac.battery"), DeviceKey::macInternal, QStringLiteral("Portátil"), 61.2, 50);
    // The state is what the pill's "Con batería" is drawn from, so it is set explicitly here.
    mac.chargingState = ChargingState::discharging;
    // This computer's readings come through a source of their own, separate from env.devices.
    env.mac->setReadings({mac});
    ASSERT_TRUE(env.tick());
    ASSERT_TRUE(QTest::qWaitFor([&] { return child(view, "macStatusCard") != nullptr; }, 2000));
    EXPECT_EQ(detailOf(view, "macStatusTitle"), QStringLiteral("Portátil"));
    EXPECT_EQ(child(view, "macStatusPill")->accessibleName(), QStringLiteral("Con batería"));
    EXPECT_EQ(child(view, "macContract"), nullptr);
    EXPECT_EQ(view.findChildren<QWidget*>(QStringLiteral("macTile")).size(), 8);
}

// The cards' own sizes are pixels like every token, so the charger's name
// stays below the page title and the device cards keep their proportions.
TEST_F(DashboardViewTest, CardTextsHaveTheirSizesInPixels)
{
    env.addCharger(QStringLiteral("Escritorio"), ChargerProfile::ankerPrimeA2683().id);
    env.addDevice(QStringLiteral("iPhone"), QStringLiteral("usb.1"));
    env.devices->setReadings(
        {reading(QStringLiteral("usb.devices"), QStringLiteral("usb.1"), QStringLiteral("iPhone"), 18.4, 70)});
    ASSERT_TRUE(env.tick());
    DashboardView view(env);
    // Groups a font with the size and weight it must have, so the three texts go through the same
    // checks.
    struct Expected {
        QFont font;
        int pixels;
        QFont::Weight weight;
    };
    // The power is drawn by a NumberText, whose font is read with textFont() further down; the two
    // names use the ordinary widget font.
    auto* power = child<NumberText>(view, "deviceCardPower");
    ASSERT_NE(power, nullptr);
    ASSERT_NE(child(view, "heroName"), nullptr);
    ASSERT_NE(child(view, "deviceCardName"), nullptr);
    const Expected expected[] = {
        {child(view, "heroName")->font(), 24, QFont::Bold},
        {child(view, "deviceCardName")->font(), 15, QFont::DemiBold},
        {power->textFont(), 30, QFont::DemiBold},
    };
    for (const Expected& e : expected) {
        // pixelSize() returns -1 for a font sized in points, so this check also proves the unit.
        // QFontInfo then reports the size of the font really used, after matching.
        EXPECT_EQ(e.font.pixelSize(), e.pixels);
        EXPECT_EQ(QFontInfo(e.font).pixelSize(), e.pixels);
        EXPECT_EQ(e.font.weight(), e.weight) << e.pixels;
    }
    // The name's 24 pixels must stay under the page title's size, whatever that token is.
    EXPECT_LT(child(view, "heroName")->font().pixelSize(), OC::Font::largeTitle.pixelSize);
}

TEST_F(DashboardViewTest, TheChartsWindowFollowsItsTitleInSecondaryBodyText)
{
    // No charger or device is needed: the chart section has its title even in an empty store.
    DashboardView view(env);
    auto* title = child<TextLabel>(view, "timelineTitle");
    auto* window = child<TextLabel>(view, "timelineWindow");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Potencia total medida"));
    EXPECT_EQ(title->font().pixelSize(), OC::Font::headline.pixelSize);
    // The two leading spaces are part of the text and make the gap after the title, which is why
    // the positions below can be exactly equal.
    EXPECT_EQ(window->text(), QStringLiteral("  (últimos 60 min)"));
    EXPECT_EQ(window->font().pixelSize(), OC::Font::body.pixelSize);
    EXPECT_EQ(window->font().weight(), QFont::Normal);
    EXPECT_EQ(window->textColor(), OC::Palette::textSecondary);
    view.resize(1100, 800);
    view.show();
    // Positions are meaningful only once the window is laid out, so the geometry checks wait for
    // the label to be visible.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isVisible(); }, 2000));
    // Directly after the title, on the same line.
    EXPECT_EQ(window->mapTo(&view, QPoint(0, 0)).x(), title->mapTo(&view, QPoint(title->width(), 0)).x());
    // Compares the lower edges in the view's coordinates; one pixel of difference is allowed
    // because the two labels use different font sizes.
    EXPECT_NEAR(window->mapTo(&view, QPoint(0, window->height())).y(),
                title->mapTo(&view, QPoint(0, title->height())).y(), 1);
}

TEST_F(DashboardViewTest, ADeviceNameTooLongForItsCardEndsInAnEllipsis)
{
    const QString name = QStringLiteral("Auriculares inalámbricos con estuche de carga de la oficina de la segunda "
                                        "planta, junto a la ventana");
    env.addDevice(name, QStringLiteral("usb.1"));
    // The record and the reading carry the same long name, so the result does not depend on which
    // of them the card uses.
    env.devices->setReadings({reading(QStringLiteral("usb.devices"), QStringLiteral("usb.1"), name, 5, 70)});
    ASSERT_TRUE(env.tick());
    DashboardView view(env);
    view.resize(1100, 800);
    view.show();
    auto* card = child(view, "deviceLiveCard");
    auto* label = child<ElidedLabel>(view, "deviceCardName");
    ASSERT_NE(card, nullptr);
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return label->isVisible(); }, 2000));
    // The long name must not widen the card beyond 360 pixels; otherwise it could fit without
    // being shortened.
    EXPECT_LE(card->width(), 360);
    // The label's right edge, in the card's coordinates, must leave at least 16 pixels free: in a
    // card 360 wide it may end at 344 at the latest.
    EXPECT_LE(label->mapTo(card, QPoint(label->width(), 0)).x(), card->width() - 16);
    EXPECT_TRUE(label->shownText().endsWith(QChar(0x2026))) << label->shownText().toStdString();
    // Removing the final ellipsis must leave the beginning of the real name, which rules out a cut
    // in the middle.
    EXPECT_TRUE(name.startsWith(label->shownText().chopped(1)));
    // Shortening affects just what is painted. The full name stays in text() and in the accessible
    // names, so a screen reader still gets it whole.
    EXPECT_EQ(label->text(), name);
    EXPECT_EQ(label->accessibleName(), name);
    EXPECT_EQ(card->accessibleName(), name);
}

TEST_F(DashboardViewTest, AShortDeviceNameIsShownWhole)
{
    env.addDevice(QStringLiteral("iPhone"), QStringLiteral("usb.1"));
    env.devices->setReadings(
        {reading(QStringLiteral("usb.devices"), QStringLiteral("usb.1"), QStringLiteral("iPhone"), 5, 70)});
    ASSERT_TRUE(env.tick());
    DashboardView view(env);
    // The same size as in the test of the long name, so only the length of the name differs.
    view.resize(1100, 800);
    view.show();
    auto* label = child<ElidedLabel>(view, "deviceCardName");
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return label->isVisible(); }, 2000));
    // No ellipsis may be added when the name fits.
    EXPECT_EQ(label->shownText(), QStringLiteral("iPhone"));
}

TEST_F(DashboardViewTest, PortsThatCannotBeReadLeaveTheChargerCardSayingWhyUntilTheyCanBe)
{
    // This helper brings its own environment, whose reads can be made to fail, so the fixture's
    // env is not used in this test.
    FailingReads store;
    const auto charger = store.env.addCharger(QStringLiteral("Escritorio"), ChargerProfile::ankerPrimeA2683().id);
    const auto phone = store.env.addDevice(QStringLiteral("iPhone"), QStringLiteral("usb.1"));
    // The port is chosen by its id and not by its position in the list.
    charger->assignment(QStringLiteral("C1"))->setDeviceID(phone->id());
    store.env.mainContext().save();
    DashboardView view(store.env);
    view.show();
    ASSERT_NE(child(view, "chargerHeroCard"), nullptr);
    EXPECT_EQ(detailOf(view, "connectedDevicesTitle"), QStringLiteral("1 de 6 puertos en uso"));

    // The chargers and devices stay as read; the next rebuild reads the ports again, and fails.
    store.faults.failReads(true);
    // The reason is fetched while reads are failing, to compare it with what the note shows.
    const QString reason = store.refusal();
    // The selection itself does not change; the signal is sent just to make the view rebuild.
    emit store.env.settings().selectedChargerIDChanged();
    ASSERT_TRUE(QTest::qWaitFor([&] { return child(view, "chargerReadFailureCard") != nullptr; }, 1000));
    const auto* note = child<ReadFailureNote>(*child(view, "chargerReadFailureCard"), "readFailureNote");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), QStringLiteral("No se pudo leer: ") + reason);
    // Neither charger card may appear: the hero card would show ports that were not read, and the
    // empty card would claim there is no charger.
    EXPECT_EQ(child(view, "chargerHeroCard"), nullptr);
    EXPECT_EQ(child(view, "noChargerCard"), nullptr);
    EXPECT_EQ(detailOf(view, "connectedDevicesTitle"), QString()) << "no count of ports nobody could read";

    // The test sends no signal of its own after this, so recovery alone has to bring the hero card
    // and the port count back.
    store.recover();
    ASSERT_TRUE(QTest::qWaitFor([&] { return child(view, "chargerHeroCard") != nullptr; }, 1000));
    EXPECT_EQ(child(view, "chargerReadFailureCard"), nullptr);
    EXPECT_EQ(detailOf(view, "connectedDevicesTitle"), QStringLiteral("1 de 6 puertos en uso"));
}

}  // namespace
