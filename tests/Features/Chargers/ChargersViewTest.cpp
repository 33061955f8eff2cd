/*
 * Drives the whole chargers screen through its widgets and checks both what it shows and what it
 * stores. Most tests fill the in-memory environment, build ChargersView on it, act on a control
 * found by object name, let the event loop run and then compare records, settings and labels.
 * Others change readings and call tick to see the page follow the monitor. Two groups use their
 * own environments, one with a store on disk that refuses updates and one whose reads can be made
 * to fail. Widgets are often looked up again after a change, because the page may have replaced
 * them.
 */
#include "Features/Chargers/ChargersView.h"
#include "Core/AppSettings.h"
#include "DesignSystem/Components/ChargerIllustration.h"
#include "DesignSystem/Components/LevelBar.h"
#include "DesignSystem/Components/MetricTile.h"
#include "DesignSystem/Components/PageScroll.h"
#include "DesignSystem/Components/SourceBadge.h"
#include "DesignSystem/Components/StatusDot.h"
#include "DesignSystem/OC.h"
#include "Features/Chargers/GenericChargerEditor.h"
#include "Features/Chargers/PortCard.h"
#include "Features/Common/ReadFailureNote.h"
#include "Features/Common/SaveFailureNote.h"
#include "Features/Support/FailingReads.h"
#include "Features/ViewTestSupport.h"
#include "Support/WheelNotch.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <SQLiteCpp/SQLiteCpp.h>

#include <gtest/gtest.h>

using namespace ViewTest;

namespace {

class ChargersViewTest : public ::testing::Test {
protected:
    // With animations on, a control could still be on its way to its final state when a test looks
    // at it.
    ChargersViewTest() { OC::Motion::setAnimationsEnabled(false); }

    template <typename W = QWidget>
    static W* child(const QObject& parent, const QString& name)
    {
        return parent.findChild<W*>(name);
    }

    // Lets the screen redraw after a change.
    static void settle() { QCoreApplication::processEvents(); }

    // Menu entries are triggered through their QAction, with no menu opened. A missing action
    // fails the test but returns only from this helper, so callers check the outcome themselves.
    static void trigger(const QObject& view, const QString& actionName)
    {
        auto* action = view.findChild<QAction*>(actionName);
        ASSERT_NE(action, nullptr) << actionName.toStdString();
        action->trigger();
        settle();
    }

    // Read from the store on each call and sorted by creation time: first() is the oldest charger
    // and last() the newest, which the tests rely on to find the one just added.
    QList<std::shared_ptr<ChargerRecord>> chargers()
    {
        return env.mainContext().fetch<ChargerRecord>({{}, sortedBy<ChargerRecord>(&ChargerRecord::createdAt)});
    }

    // Keeps the order that ports() gives, so comparing the list also checks that order.
    static QStringList portIDs(const ChargerRecord& charger)
    {
        QStringList ids;
        for (const auto& port : charger.ports())
            ids.append(port->portID());
        return ids;
    }

    // Declared before the environment, so the locale is already in force when that is built, and
    // is released after it.
    LocaleScope spanish;
    TestEnvironment env;
};

TEST_F(ChargersViewTest, WithoutChargersShowsTheEmptyStateAndNoPicker)
{
    ChargersView view(env);
    settle();
    EXPECT_EQ(child(view, QStringLiteral("chargerPicker")), nullptr);
    ASSERT_NE(child(view, QStringLiteral("addChargerButton")), nullptr);
    ASSERT_NE(child(view, QStringLiteral("chargersEmptyState")), nullptr);
    EXPECT_EQ(child(view, QStringLiteral("chargerDetail")), nullptr);
}

TEST_F(ChargersViewTest, AddingTheDeskChargerCreatesSixPortsAndSelectsIt)
{
    ChargersView view(env);
    view.show();
    trigger(view, QStringLiteral("addAnker"));
    auto stored = chargers();
    ASSERT_EQ(stored.size(), 1);
    // Two USB-A and four USB-C ports, A before C.
    EXPECT_EQ(portIDs(*stored.first()), (QStringList{"A1", "A2", "C1", "C2", "C3", "C4"}));
    EXPECT_EQ(env.settings().selectedChargerID(), DeviceKey::uuidText(stored.first()->id()));
    EXPECT_EQ(view.findChildren<PortCard*>().size(), 6);
    // With a single charger there is nothing to choose between, so the picker is left out.
    EXPECT_EQ(child(view, QStringLiteral("chargerPicker")), nullptr);

    // The same model again is a second charger, shown at once; the picker appears.
    trigger(view, QStringLiteral("addAnker"));
    stored = chargers();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(env.settings().selectedChargerID(), DeviceKey::uuidText(stored.last()->id()));
    auto* picker = child<QComboBox>(view, QStringLiteral("chargerPicker"));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->count(), 2);
    EXPECT_EQ(picker->currentIndex(), 1);
}

TEST_F(ChargersViewTest, AddingThe35WAdapterCreatesTwoUSBCPorts)
{
    ChargersView view(env);
    view.show();
    // The action's name is "addApple." followed by the profile's ID, "apple.usbc.35.dual".
    auto* action = view.findChild<QAction*>(QStringLiteral("addApple.apple.usbc.35.dual"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QStringLiteral("35 W · 2 puertos USB-C"));
    action->trigger();
    settle();
    const auto stored = chargers();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(portIDs(*stored.first()), (QStringList{"C1", "C2"}));
    EXPECT_EQ(view.findChildren<PortCard*>().size(), 2);
}

TEST_F(ChargersViewTest, PickerChoosesTheShownCharger)
{
    const auto first = env.addCharger(QStringLiteral("Primero"), QStringLiteral("anker.a2683"));
    const auto second = env.addCharger(QStringLiteral("Segundo"), QStringLiteral("anker.a2683"));
    // A well-formed ID that belongs to neither charger, as if the selected one had been deleted.
    env.settings().setSelectedChargerID(QStringLiteral("00000000-0000-0000-0000-000000000001"));
    ChargersView view(env);
    view.show();
    settle();
    auto* picker = child<QComboBox>(view, QStringLiteral("chargerPicker"));
    ASSERT_NE(picker, nullptr);
    // A setting naming no charger shows the oldest.
    EXPECT_EQ(picker->currentText(), QStringLiteral("Primero"));
    EXPECT_EQ(child<QLabel>(view, QStringLiteral("chargerName"))->text(), QStringLiteral("Primero"));
    // Changing the index does not send activated, which QComboBox keeps for a user's choice, so
    // the next line sends it by hand. The tests below do the same wherever they use a picker.
    picker->setCurrentIndex(1);
    emit picker->activated(1);
    settle();
    EXPECT_EQ(env.settings().selectedChargerID(), DeviceKey::uuidText(second->id()));
    EXPECT_EQ(child<QLabel>(view, QStringLiteral("chargerName"))->text(), QStringLiteral("Segundo"));
}

TEST_F(ChargersViewTest, RenameKeepsTypedSpacesAndRefusesBlankNames)
{
    const auto charger = env.addCharger(QStringLiteral("Escritorio"), QStringLiteral("anker.a2683"));
    ChargersView view(env);
    view.show();
    settle();
    // The text typed into the dialog and the name the charger should have afterwards.
    struct Case {
        QString typed;
        QString stored;
    };
    // The rows run on the same charger, one after the other. The second types only blanks, so it
    // expects the name left by the first, "  Mesa " with its spaces.
    for (const Case& c : {Case{QStringLiteral("  Mesa "), QStringLiteral("  Mesa ")},
                          Case{QStringLiteral(" \t "), QStringLiteral("  Mesa ")}}) {
        child<QPushButton>(view, QStringLiteral("renameButton"))->click();
        auto* dialog = child<QDialog>(view, QStringLiteral("renameDialog"));
        ASSERT_NE(dialog, nullptr);
        auto* field = child<QLineEdit>(*dialog, QStringLiteral("renameField"));
        field->setText(c.typed);
        QTest::keyClick(field, Qt::Key_Return);
        settle();
        EXPECT_EQ(charger->name(), c.stored) << c.typed.toStdString();
        // The closed dialog is deleted later. Without this wait the next round could find the old
        // dialog by name instead of the new one.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return child<QDialog>(view, QStringLiteral("renameDialog")) == nullptr; }, 1000));
    }
    EXPECT_EQ(child<QLabel>(view, QStringLiteral("chargerName"))->text(), QStringLiteral("  Mesa "));

    // Escape cancels without a change.
    child<QPushButton>(view, QStringLiteral("renameButton"))->click();
    auto* dialog = child<QDialog>(view, QStringLiteral("renameDialog"));
    ASSERT_NE(dialog, nullptr);
    child<QLineEdit>(*dialog, QStringLiteral("renameField"))->setText(QStringLiteral("Otro"));
    // Sent to the dialog after the field was changed, so this shows that the typed text is dropped
    // and not merely that an untouched dialog closes.
    QTest::keyClick(dialog, Qt::Key_Escape);
    settle();
    EXPECT_EQ(charger->name(), QStringLiteral("  Mesa "));
}

TEST_F(ChargersViewTest, DeletingTheShownChargerShowsTheOldestRemaining)
{
    const auto first = env.addCharger(QStringLiteral("Primero"), QStringLiteral("anker.a2683"));
    const auto second = env.addCharger(QStringLiteral("Segundo"), QStringLiteral("apple.usbc.35.dual"));
    // Selects the newer charger, so that deleting it has to move the page to another one.
    env.settings().setSelectedChargerID(DeviceKey::uuidText(second->id()));
    ChargersView view(env);
    view.show();
    settle();
    child<QPushButton>(view, QStringLiteral("deleteButton"))->click();
    auto* dialog = child<QDialog>(view, QStringLiteral("deleteDialog"));
    ASSERT_NE(dialog, nullptr);
    child<QPushButton>(*dialog, QStringLiteral("deleteConfirm"))->click();
    settle();
    const auto stored = chargers();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first()->id(), first->id());
    // The setting is cleared rather than pointed at the remaining charger; the page then falls
    // back to the oldest by itself.
    EXPECT_EQ(env.settings().selectedChargerID(), std::nullopt);
    // The two chargers had 6 + 2 = 8 port rows. Six left means that the deleted charger took its
    // own two with it.
    EXPECT_EQ(env.mainContext().fetchCount<PortAssignmentRecord>(), 6);
    EXPECT_EQ(child<QLabel>(view, QStringLiteral("chargerName"))->text(), QStringLiteral("Primero"));

    // The last charger can go as well, which brings back the empty state.
    child<QPushButton>(view, QStringLiteral("deleteButton"))->click();
    child<QPushButton>(*child<QDialog>(view, QStringLiteral("deleteDialog")), QStringLiteral("deleteConfirm"))->click();
    settle();
    EXPECT_TRUE(chargers().isEmpty());
    EXPECT_NE(child(view, QStringLiteral("chargersEmptyState")), nullptr);
}

TEST_F(ChargersViewTest, AssigningADeviceAndTypingAnEstimate)
{
    const auto charger = env.addCharger(QStringLiteral("Escritorio"), QStringLiteral("anker.a2683"));
    const auto phone = env.addDevice(QStringLiteral("iPhone"), std::nullopt);
    ChargersView view(env);
    view.show();
    settle();
    auto* card = child<PortCard>(view, QStringLiteral("portCardC1"));
    ASSERT_NE(card, nullptr);
    // A free port shows a dash and has no estimate field; the field comes with a device.
    EXPECT_EQ(child<QLabel>(*card, QStringLiteral("portPower"))->text(), QStringLiteral("—"));
    EXPECT_EQ(child(*card, QStringLiteral("portEstimate")), nullptr);

    auto* picker = child<QComboBox>(*card, QStringLiteral("portDevicePicker"));
    // "Libre" at index 0 and the phone at index 1.
    ASSERT_EQ(picker->count(), 2);
    picker->setCurrentIndex(1);
    emit picker->activated(1);
    settle();
    EXPECT_EQ(charger->assignment(QStringLiteral("C1"))->deviceID(), phone->id());

    // Looked up again, since assigning a device may have rebuilt the card. The port is now
    // occupied, but with neither a reading nor an estimate its power is unknown.
    card = child<PortCard>(view, QStringLiteral("portCardC1"));
    EXPECT_EQ(child<QLabel>(*card, QStringLiteral("portPower"))->text(), QStringLiteral("Desconocida"));
    auto* field = child<QLineEdit>(*card, QStringLiteral("portEstimate"));
    ASSERT_NE(field, nullptr);
    // Typed with the Spanish decimal comma and stored as 12.5.
    field->setText(QStringLiteral("12,5"));
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    EXPECT_EQ(charger->assignment(QStringLiteral("C1"))->estimatedWatts(), 12.5);
    card = child<PortCard>(view, QStringLiteral("portCardC1"));
    // The card rounds 12.5 to a whole number for display while the field keeps the exact value, so
    // the stored estimate must never be taken from the power text.
    EXPECT_EQ(child<QLabel>(*card, QStringLiteral("portPower"))->text(), QStringLiteral("13 W"));
    EXPECT_EQ(child<QLineEdit>(*card, QStringLiteral("portEstimate"))->text(), QStringLiteral("12,5"));

    // Above the port's maximum: nothing changes and the stored value comes back.
    field = child<QLineEdit>(*card, QStringLiteral("portEstimate"));
    field->setText(QStringLiteral("500"));
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    EXPECT_EQ(charger->assignment(QStringLiteral("C1"))->estimatedWatts(), 12.5);
    EXPECT_EQ(child<QLineEdit>(view, QStringLiteral("portEstimate"))->text(), QStringLiteral("12,5"));

    // "Libre" frees the port and keeps the estimate.
    picker = child<QComboBox>(*child<PortCard>(view, QStringLiteral("portCardC1")), QStringLiteral("portDevicePicker"));
    // Index 0 is the free entry. Because the estimate survives, a device assigned to this port
    // later starts from 12.5 W again.
    picker->setCurrentIndex(0);
    emit picker->activated(0);
    settle();
    EXPECT_EQ(charger->assignment(QStringLiteral("C1"))->deviceID(), std::nullopt);
    EXPECT_EQ(charger->assignment(QStringLiteral("C1"))->estimatedWatts(), 12.5);
}

TEST_F(ChargersViewTest, AWheelNotchOverAnUnfocusedPortPickerScrollsThePageAndAssignsNothing)
{
    const auto charger = env.addCharger(QStringLiteral("Escritorio"), QStringLiteral("anker.a2683"));
    const auto phone = env.addDevice(QStringLiteral("iPhone"), std::nullopt);
    ChargersView view(env);
    // Low enough for the page to be taller than the window; otherwise there would be nothing to
    // scroll and the check on the scroll bar would fail.
    view.resize(900, 500);
    view.show();
    view.activateWindow();
    // The window must be active for hasFocus to become true further down.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    settle();
    auto* page = child<PageScroll>(view, QStringLiteral("PageScroll"));
    ASSERT_NE(page, nullptr);
    auto* picker = child<QComboBox>(*child<PortCard>(view, QStringLiteral("portCardC1")),
                                    QStringLiteral("portDevicePicker"));
    ASSERT_NE(picker, nullptr);
    // Starts on "Libre", so an unwanted wheel step would show up as an assigned device.
    ASSERT_EQ(picker->currentIndex(), 0);

    wheelNotch(picker);
    settle();
    EXPECT_GT(page->verticalScrollBar()->value(), 0) << "the page did not scroll";
    // Checks every port and not just C1, since scrolling moves other pickers under the place where
    // the wheel turned.
    for (const auto& port : charger->ports())
        EXPECT_EQ(port->deviceID(), std::nullopt) << port->portID().toStdString();
    // No assignment may be waiting unsaved either.
    EXPECT_FALSE(env.mainContext().hasChanges());

    // Once the user has put focus in it, the wheel picks a device.
    picker = child<QComboBox>(*child<PortCard>(view, QStringLiteral("portCardC1")), QStringLiteral("portDevicePicker"));
    picker->setFocus();
    ASSERT_TRUE(picker->hasFocus());
    // One notch moves from "Libre" at index 0 to the phone at index 1 and is stored like a click.
    wheelNotch(picker);
    settle();
    EXPECT_EQ(charger->assignment(QStringLiteral("C1"))->deviceID(), phone->id());
}

TEST_F(ChargersViewTest, AStoredFractionalEstimateShowsAndSurvivesReturn)
{
    const auto charger = env.addCharger(QStringLiteral("Escritorio"), QStringLiteral("anker.a2683"));
    const auto phone = env.addDevice(QStringLiteral("iPhone"), std::nullopt);
    charger->assignment(QStringLiteral("C2"))->setDeviceID(phone->id());
    charger->assignment(QStringLiteral("C2"))->setEstimatedWatts(12.5);
    // Saved before the view is built, so the page starts from stored values and not from pending
    // changes.
    env.mainContext().save();
    ChargersView view(env);
    settle();
    auto* field = child<QLineEdit>(*child<PortCard>(view, QStringLiteral("portCardC2")),
                                   QStringLiteral("portEstimate"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("12,5"));
    // Return on an untouched field must not store a rounded figure: 12.5 would come back as 13 if
    // the field were filled from the card's display text.
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    EXPECT_EQ(charger->assignment(QStringLiteral("C2"))->estimatedWatts(), 12.5);
}

TEST_F(ChargersViewTest, TappingAPortHighlightsIt)
{
    env.addCharger(QStringLiteral("Escritorio"), QStringLiteral("anker.a2683"));
    ChargersView view(env);
    settle();
    // Searched inside the illustration, where the ports are buttons.
    auto* port = child<QAbstractButton>(*child(view, QStringLiteral("chargerIllustration")), QStringLiteral("portC3"));
    ASSERT_NE(port, nullptr);
    port->click();
    settle();
    EXPECT_EQ(view.selectedPort(), QStringLiteral("C3"));
    // The second way to the same selection: clicking the card replaces the port chosen in the
    // drawing, so one port is highlighted at a time.
    QTest::mouseClick(child(view, QStringLiteral("portCardA1")), Qt::LeftButton);
    settle();
    EXPECT_EQ(view.selectedPort(), QStringLiteral("A1"));
}

TEST_F(ChargersViewTest, GenericChargerIsCreatedSelectedAndEditedWithItsPortsKeptInStep)
{
    env.addCharger(QStringLiteral("Escritorio"), QStringLiteral("anker.a2683"));
    ChargersView view(env);
    view.show();
    // Opens the editor and stores nothing yet; the charger is created when the editor is saved.
    trigger(view, QStringLiteral("addGenericWall"));
    auto* editor = child<GenericChargerEditor>(view, QStringLiteral("genericChargerEditor"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->form().name(), QStringLiteral("Cargador de pared"));
    // A new form starts with one USB-C port, so adding one gives C1 and C2.
    child<QPushButton>(*editor, QStringLiteral("editorAddPort"))->click();
    child<QPushButton>(*editor, QStringLiteral("editorSave"))->click();
    settle();
    auto stored = chargers();
    ASSERT_EQ(stored.size(), 2);
    // Keeps hold of the record itself, so the later checks see the same charger after it has been
    // edited.
    const auto generic = stored.last();
    EXPECT_EQ(generic->name(), QStringLiteral("Cargador de pared"));
    EXPECT_EQ(portIDs(*generic), (QStringList{"C1", "C2"}));
    EXPECT_EQ(env.settings().selectedChargerID(), DeviceKey::uuidText(generic->id()));
    EXPECT_EQ(view.findChildren<PortCard*>().size(), 2);

    // Highlight C2, then remove it in the editor: the highlight goes with it.
    child<QAbstractButton>(*child(view, QStringLiteral("chargerIllustration")), QStringLiteral("portC2"))->click();
    settle();
    // An ASSERT, because the check that the highlight disappears means nothing unless C2 was
    // highlighted first.
    ASSERT_EQ(view.selectedPort(), QStringLiteral("C2"));
    child<QPushButton>(view, QStringLiteral("editPortsButton"))->click();
    editor = child<GenericChargerEditor>(view, QStringLiteral("genericChargerEditor"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->form().style(), ChargerStyle::wall);
    ASSERT_NE(child(*editor, QStringLiteral("editorRemovalNote")), nullptr);
    // Waits until the form has a remove button for both ports, so that last() below is the one for
    // C2.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return editor->findChildren<QPushButton*>(QStringLiteral("editorRemovePort")).size() == 2; }, 1000));
    editor->findChildren<QPushButton*>(QStringLiteral("editorRemovePort")).last()->click();
    settle();
    child<QPushButton>(*editor, QStringLiteral("editorSave"))->click();
    settle();
    EXPECT_EQ(portIDs(*generic), QStringList{"C1"});
    // The selected port is gone from the charger, so the selection is dropped rather than moved to
    // C1.
    EXPECT_EQ(view.selectedPort(), std::nullopt);
    EXPECT_EQ(view.findChildren<PortCard*>().size(), 1);
}

TEST_F(ChargersViewTest, AChargerWhoseModelIsUnknownShowsTheEmptyStateAndKeepsThePicker)
{
    // This model ID matches no profile. The charger is created first and no selection is set, so
    // the page opens on it as the oldest.
    env.addCharger(QStringLiteral("Perdido"), QStringLiteral("catalogo.retirado"));
    env.addCharger(QStringLiteral("Escritorio"), QStringLiteral("anker.a2683"));
    ChargersView view(env);
    view.show();
    settle();
    ASSERT_NE(child(view, QStringLiteral("chargersEmptyState")), nullptr);
    // Without a profile the page cannot draw ports, yet the picker stays, because it is the way to
    // reach the other charger.
    EXPECT_EQ(child(view, QStringLiteral("chargerDetail")), nullptr);
    auto* picker = child<QComboBox>(view, QStringLiteral("chargerPicker"));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->currentText(), QStringLiteral("Perdido"));
    picker->setCurrentIndex(1);
    emit picker->activated(1);
    settle();
    EXPECT_EQ(child(view, QStringLiteral("chargersEmptyState")), nullptr);
    EXPECT_EQ(child<QLabel>(view, QStringLiteral("chargerName"))->text(), QStringLiteral("Escritorio"));
}

TEST_F(ChargersViewTest, AMeasuredDeviceShowsItsPowerAndTakesNoEstimate)
{
    const auto charger = env.addCharger(QStringLiteral("Escritorio"), QStringLiteral("anker.a2683"));
    // The second argument is the key that ties the stored device to the provider's reading with
    // the same ID, "usb.1".
    const auto phone = env.addDevice(QStringLiteral("iPhone"), QStringLiteral("usb.1"));
    charger->assignment(QStringLiteral("C1"))->setDeviceID(phone->id());
    // An estimate that differs from the measured 7.5 W, so the texts below show which of the two
    // was used.
    charger->assignment(QStringLiteral("C1"))->setEstimatedWatts(30);
    env.mainContext().save();
    // The last argument is the measured power in watts; leaving it out, as further down, means
    // that the device is present but reports no power.
    env.devices->setReadings(
        {reading(QStringLiteral("usb.devices"), QStringLiteral("usb.1"), QStringLiteral("iPhone"), 7.5)});
    // Readings take effect when the monitor runs, so each change of them is followed by a tick.
    ASSERT_TRUE(env.tick());
    ChargersView view(env);
    view.show();
    settle();
    auto* card = child<PortCard>(view, QStringLiteral("portCardC1"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(child<QLabel>(*card, QStringLiteral("portPower"))->text(), QStringLiteral("7,5 W"));
    EXPECT_EQ(child(*card, QStringLiteral("portEstimate")), nullptr);
    EXPECT_EQ(child<QLabel>(*child(view, QStringLiteral("portsTitle")), QStringLiteral("detail"))->text(),
              QStringLiteral("1 de 6 asignados"));
    QStringList legend;
    for (auto* item :
         child(view, QStringLiteral("chargerLegend"))->findChildren<QWidget*>(QStringLiteral("legendItem")))
        legend.append(item->accessibleName());
    // The port counts as measured and its stored 30 W are left out of the estimated sum, so the
    // same port is not counted twice.
    EXPECT_EQ(legend, (QStringList{QStringLiteral("Medida: 7,5 W"), QStringLiteral("Estimada: 0,0 W"),
                                   QStringLiteral("Sin medición: 0 puerto(s)")}));

    // The device stops reporting: the stored estimate counts again and can be edited.
    env.devices->setReadings(
        {reading(QStringLiteral("usb.devices"), QStringLiteral("usb.1"), QStringLiteral("iPhone"))});
    ASSERT_TRUE(env.tick());
    settle();
    card = child<PortCard>(view, QStringLiteral("portCardC1"));
    // The estimate was kept in the store all the while, so it returns without being typed again.
    EXPECT_EQ(child<QLabel>(*card, QStringLiteral("portPower"))->text(), QStringLiteral("30 W"));
    auto* field = child<QLineEdit>(*card, QStringLiteral("portEstimate"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("30"));
    EXPECT_FALSE(field->isHidden());

    // Measuring again puts the field away.
    env.devices->setReadings(
        {reading(QStringLiteral("usb.devices"), QStringLiteral("usb.1"), QStringLiteral("iPhone"), 7.5)});
    ASSERT_TRUE(env.tick());
    // Both card and label are looked up on each try, since the page may redraw in several steps
    // after the tick.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            card = child<PortCard>(view, QStringLiteral("portCardC1"));
            return child<QLabel>(*card, QStringLiteral("portPower"))->text() == QStringLiteral("7,5 W");
        },
        1000));
    field = child<QLineEdit>(*card, QStringLiteral("portEstimate"));
    // Either outcome is accepted: the field may have been removed or just hidden.
    EXPECT_TRUE(!field || field->isHidden());
}

TEST_F(ChargersViewTest, AMonitoringTickWritesItsFiguresIntoTheControlsAlreadyThere)
{
    const auto charger = env.addCharger(QStringLiteral("Escritorio"), QStringLiteral("anker.a2683"));
    const auto phone = env.addDevice(QStringLiteral("iPhone"), std::nullopt);
    // The lamp has a reading key and the phone has none, so the tick below changes C1 and leaves
    // A2 to the user.
    const auto lamp = env.addDevice(QStringLiteral("Lámpara"), QStringLiteral("usb.9"));
    charger->assignment(QStringLiteral("A2"))->setDeviceID(phone->id());
    charger->assignment(QStringLiteral("C1"))->setDeviceID(lamp->id());
    env.mainContext().save();
    ChargersView view(env);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    settle();
    // Held weakly: a page made anew would leave them null rather than dangling.
    const QPointer<PortCard> lampCard = child<PortCard>(view, QStringLiteral("portCardC1"));
    ASSERT_FALSE(lampCard.isNull());
    const QPointer<QLabel> power = child<QLabel>(*lampCard, QStringLiteral("portPower"));
    const QPointer<SourceBadge> badge = child<SourceBadge>(*lampCard, QStringLiteral("portSourceBadge"));
    const QPointer<LevelBar> bar = child<LevelBar>(*lampCard, QStringLiteral("portLevelBar"));
    const QPointer<MetricTile> known = child<MetricTile>(view, QStringLiteral("knownPowerTile"));
    const QPointer<ChargerIllustration> drawing = child<ChargerIllustration>(view,
                                                                             QStringLiteral("chargerIllustration"));
    // A null pointer here would make the later check that the widgets survived fail for the wrong
    // reason.
    ASSERT_TRUE(power && badge && bar && known && drawing);
    EXPECT_EQ(power->text(), QStringLiteral("Desconocida"));
    // Unknown power leaves the bar without a fraction, which is not the same as an empty bar at 0.
    EXPECT_EQ(bar->fraction(), std::nullopt);
    EXPECT_TRUE(drawing->inputs().poweredPorts.isEmpty());

    // An estimate half typed on another port, the caret moved back in it.
    const QPointer<QLineEdit> field = child<QLineEdit>(*child<PortCard>(view, QStringLiteral("portCardA2")),
                                                       QStringLiteral("portEstimate"));
    ASSERT_FALSE(field.isNull());
    // Typing is sent to the field itself, but keeping the focus can be checked only if the window
    // is active and the field has it.
    field->activateWindow();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("4,5"));
    // After three characters the caret is at 3, and one step left puts it at 2. If the text were
    // set again the caret would move, so its position reveals a rewrite that the text alone would
    // hide.
    QTest::keyClick(field, Qt::Key_Left);

    env.devices->setReadings(
        {reading(QStringLiteral("usb.devices"), QStringLiteral("usb.9"), QStringLiteral("Lámpara"), 3)});
    ASSERT_TRUE(env.tick());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Looks the label up afresh rather than through the weak pointer, so a rebuilt page
            // still ends the wait and is then reported by the assertion below.
            const auto* shown = child<QLabel>(*child(view, QStringLiteral("portCardC1")), QStringLiteral("portPower"));
            return shown->text() == QStringLiteral("3,0 W");
        },
        1000));

    // A QPointer turns null when its object is destroyed, so this proves that the tick updated the
    // same widgets.
    ASSERT_TRUE(lampCard && power && badge && bar && known && drawing && field) << "the page was made anew";
    EXPECT_EQ(power->text(), QStringLiteral("3,0 W"));
    EXPECT_EQ(badge->source(), DataSource::measured);
    ASSERT_TRUE(bar->fraction().has_value());
    // The fraction is the measured power over the port's maximum: 3 W of 100 W is 0.03.
    EXPECT_DOUBLE_EQ(*bar->fraction(), 0.03);
    EXPECT_EQ(known->valueText(), QStringLiteral("3,0 W"));
    EXPECT_EQ(drawing->inputs().poweredPorts, QSet<QString>{QStringLiteral("C1")});
    EXPECT_EQ(field->text(), QStringLiteral("4,5"));
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->cursorPosition(), 2);
    // The half-typed figure is still only in the field; a refresh must not store it on the user's
    // behalf.
    EXPECT_EQ(charger->assignment(QStringLiteral("A2"))->estimatedWatts(), std::nullopt);
}

TEST_F(ChargersViewTest, AnOpenDevicePickerStaysOpenWhileTheFiguresChange)
{
    const auto charger = env.addCharger(QStringLiteral("Escritorio"), QStringLiteral("apple.usbc.35.dual"));
    env.addDevice(QStringLiteral("iPhone"), QStringLiteral("usb.1"));
    const auto tablet = env.addDevice(QStringLiteral("iPad"), QStringLiteral("usb.2"));
    // The tablet is on C2, so the tick changes the figures of one port while the picker of the
    // other is open.
    charger->assignment(QStringLiteral("C2"))->setDeviceID(tablet->id());
    env.mainContext().save();
    ChargersView view(env);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QPointer<QComboBox> picker = child<QComboBox>(*child(view, QStringLiteral("portCardC1")),
                                                        QStringLiteral("portDevicePicker"));
    ASSERT_FALSE(picker.isNull());
    picker->showPopup();
    // The list may appear after showPopup returns, so the test waits until the application reports
    // an open popup.
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 1000));
    QWidget* popup = QApplication::activePopupWidget();

    env.devices->setReadings(
        {reading(QStringLiteral("usb.devices"), QStringLiteral("usb.2"), QStringLiteral("iPad"), 12)});
    ASSERT_TRUE(env.tick());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return child<QLabel>(*child(view, QStringLiteral("portCardC2")), QStringLiteral("portPower"))->text()
                   == QStringLiteral("12 W");
        },
        1000));
    // Compared with the pointer taken earlier. A replaced picker would close its list under the
    // user's hand.
    EXPECT_EQ(child<QComboBox>(*child(view, QStringLiteral("portCardC1")), QStringLiteral("portDevicePicker")), picker);
    EXPECT_EQ(QApplication::activePopupWidget(), popup);
    // Closed before the view is destroyed, so that the popup does not stay active into later
    // tests.
    if (picker)
        picker->hidePopup();
}

TEST_F(ChargersViewTest, ChangesToChargersAndDevicesMadeElsewhereShowOnThePage)
{
    const auto charger = env.addCharger(QStringLiteral("Escritorio"), QStringLiteral("anker.a2683"));
    ChargersView view(env);
    view.show();
    settle();
    // Finds the picker anew on each call, because the page may replace the card when devices
    // change.
    const auto pickerCount = [&] {
        return child<QComboBox>(*child(view, QStringLiteral("portCardC1")), QStringLiteral("portDevicePicker"))
            ->count();
    };
    // Just "Libre", as there are no devices yet.
    ASSERT_EQ(pickerCount(), 1);

    env.addDevice(QStringLiteral("iPhone"), std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pickerCount() == 2; }, 1000));

    // Changed on the record and saved, going round the screen's own rename dialog.
    charger->setName(QStringLiteral("Mesa"));
    env.mainContext().save();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return child<QLabel>(view, QStringLiteral("chargerName"))->text() == QStringLiteral("Mesa"); }, 1000));

    // The page has to notice the second charger without being asked; the picker appearing is the
    // sign of it.
    env.addCharger(QStringLiteral("Pared"), QStringLiteral("apple.usbc.20"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return child(view, QStringLiteral("chargerPicker")) != nullptr; }, 1000));
    EXPECT_EQ(child<QComboBox>(view, QStringLiteral("chargerPicker"))->count(), 2);
}

TEST_F(ChargersViewTest, AFailedSaveIsToldWhereTheChangeWasMade)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("Ohmcrest.store"));
    // Uses a store on disk instead of the fixture's environment, so that a second SQLite
    // connection can change the same database.
    TestEnvironment fileEnv(StoreContainer::open(path));
    const auto charger = fileEnv.addCharger(QStringLiteral("Escritorio"), QStringLiteral("anker.a2683"));
    fileEnv.addDevice(QStringLiteral("iPhone"), std::nullopt);
    ChargersView view(fileEnv);
    settle();
    // Installs a trigger that aborts every UPDATE on the given table, so the next save of a
    // changed row fails with a real SQLite error. Inserts and deletes still work. The connection
    // closes when the lambda returns, so it holds no lock while the application saves.
    const auto refuse = [&](const char* table) {
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE);
        db.exec(std::string("CREATE TRIGGER refuse_") + table + " BEFORE UPDATE ON " + table
                + " BEGIN SELECT RAISE(ABORT, 'disco averiado'); END");
    };
    // The port cards contain notes with the same object name. findChild prefers a direct child, so
    // searching from the content widget gives the page's own note rather than a card's.
    const auto pageNote = [&] {
        return child<SaveFailureNote>(*child(view, QStringLiteral("chargersContent")),
                                      QStringLiteral("saveFailureNote"));
    };
    ASSERT_NE(pageNote(), nullptr);
    EXPECT_TRUE(pageNote()->isHidden());

    // On the port card whose device was chosen.
    refuse("PortAssignmentRecord");
    auto* picker = child<QComboBox>(*child(view, QStringLiteral("portCardC1")), QStringLiteral("portDevicePicker"));
    picker->setCurrentIndex(1);
    emit picker->activated(1);
    settle();
    auto* cardNote = child<SaveFailureNote>(*child(view, QStringLiteral("portCardC1")),
                                            QStringLiteral("saveFailureNote"));
    ASSERT_NE(cardNote, nullptr);
    EXPECT_FALSE(cardNote->isHidden());
    ASSERT_TRUE(cardNote->message().has_value());
    EXPECT_TRUE(cardNote->message()->startsWith(QStringLiteral("No se pudo guardar: ")));
    EXPECT_TRUE(cardNote->message()->contains(QStringLiteral("el almacén de datos rechazó el cambio")));
    EXPECT_EQ(cardNote->text(), *cardNote->message());
    // The failure belongs to the card where the choice was made; neither the next card nor the
    // page repeats it.
    EXPECT_TRUE(child<SaveFailureNote>(*child(view, QStringLiteral("portCardC2")), QStringLiteral("saveFailureNote"))
                    ->isHidden());
    EXPECT_TRUE(pageNote()->isHidden());

    // On the page, for a rename; a later change that saves takes the note away.
    refuse("ChargerRecord");
    // The card's update is still refused too, so both triggers are in place from here until they
    // are dropped.
    child<QPushButton>(view, QStringLiteral("renameButton"))->click();
    auto* dialog = child<QDialog>(view, QStringLiteral("renameDialog"));
    ASSERT_NE(dialog, nullptr);
    child<QLineEdit>(*dialog, QStringLiteral("renameField"))->setText(QStringLiteral("Mesa"));
    QTest::keyClick(child<QLineEdit>(*dialog, QStringLiteral("renameField")), Qt::Key_Return);
    settle();
    EXPECT_FALSE(pageNote()->isHidden());
    ASSERT_TRUE(pageNote()->message().has_value());
    EXPECT_TRUE(pageNote()->message()->contains(QStringLiteral("el almacén de datos rechazó el cambio")));
    // The refused change is rolled back in memory as well. If it stayed pending, the next save
    // would try to write it again.
    EXPECT_EQ(charger->name(), QStringLiteral("Escritorio")) << "the refused name is undone";
    EXPECT_FALSE(fileEnv.mainContext().hasChanges());

    {
        // Its own block, so the connection is closed before the application writes again.
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE);
        db.exec("DROP TRIGGER refuse_ChargerRecord; DROP TRIGGER refuse_PortAssignmentRecord");
    }
    // Waits for the first dialog to go, so the lookup after the next click finds the new one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return child<QDialog>(view, QStringLiteral("renameDialog")) == nullptr; }, 1000));
    child<QPushButton>(view, QStringLiteral("renameButton"))->click();
    dialog = child<QDialog>(view, QStringLiteral("renameDialog"));
    ASSERT_NE(dialog, nullptr);
    child<QLineEdit>(*dialog, QStringLiteral("renameField"))->setText(QStringLiteral("Mesa 2"));
    QTest::keyClick(child<QLineEdit>(*dialog, QStringLiteral("renameField")), Qt::Key_Return);
    settle();
    EXPECT_TRUE(pageNote()->isHidden());
    EXPECT_FALSE(fileEnv.mainContext().hasChanges());
}

TEST_F(ChargersViewTest, ExternalMeterRowFollowsTheProviderStatus)
{
    {
        // The first view lives in its own block and must be destroyed before the monitoring
        // service it uses is replaced below.
        env.addCharger(QStringLiteral("Escritorio"), QStringLiteral("apple.usbc.20"));
        ChargersView withoutMeter(env);
        withoutMeter.show();
        settle();
        ASSERT_NE(child(withoutMeter, QStringLiteral("metersCard")), nullptr);
        // The card itself is there without a meter; what is missing is a status row for a
        // provider.
        EXPECT_EQ(child(withoutMeter, QStringLiteral("meterStatusRow")), nullptr);
    }
    auto meter = std::make_shared<FakeProvider>(QStringLiteral("meter.pd"), 1, ProviderKind::externalMeter);
    meter->setUnavailable(QStringLiteral("Ningún medidor conectado"));
    // The old service is destroyed before the new one is constructed. Assigning alone would build
    // the new one first, with both alive for a moment on the same store and providers.
    env.service.reset();
    // The providers are handed over at construction, so adding a meter takes a new service built
    // on the fixture's existing parts.
    env.service = std::make_unique<MonitoringService>(env.mainContext(), env.appSettings, env.notificationService,
                                                      MonitoringService::Providers{env.mac, env.devices, meter},
                                                      env.manual, env.clock);
    ASSERT_TRUE(env.tick());
    ChargersView withMeter(env);
    withMeter.show();
    ChargersView* view = &withMeter;
    settle();
    ASSERT_NE(child(*view, QStringLiteral("meterStatusRow")), nullptr);
    EXPECT_EQ(child<QLabel>(*view, QStringLiteral("meterName"))->text(), QStringLiteral("Proveedor meter.pd"));
    auto* reason = child<QLabel>(*view, QStringLiteral("meterReason"));
    ASSERT_NE(reason, nullptr);
    EXPECT_EQ(reason->text(), QStringLiteral("Ningún medidor conectado"));
    EXPECT_EQ(child<StatusDot>(*view, QStringLiteral("meterStatusDot"))->color(), OC::Palette::gray);

    // An empty list of readings still makes the provider available: the dot turns green and the
    // reason disappears, although nothing is measured.
    meter->setReadings({});
    ASSERT_TRUE(env.tick());
    settle();
    EXPECT_EQ(child(*view, QStringLiteral("meterReason")), nullptr);
    EXPECT_EQ(child<StatusDot>(*view, QStringLiteral("meterStatusDot"))->color(), OC::Palette::green);
}

TEST_F(ChargersViewTest, EditorRefusesABlankNameUntilOneIsTyped)
{
    ChargersView view(env);
    view.show();
    trigger(view, QStringLiteral("addGenericDesk"));
    auto* editor = child<GenericChargerEditor>(view, QStringLiteral("genericChargerEditor"));
    ASSERT_NE(editor, nullptr);
    auto* name = child<QLineEdit>(*editor, QStringLiteral("editorName"));
    auto* save = child<QPushButton>(*editor, QStringLiteral("editorSave"));
    auto* error = child<QLabel>(*editor, QStringLiteral("editorError"));
    name->selectAll();
    // Emptying the field is checked at once, without pressing save: the button is disabled and the
    // reason is shown.
    QTest::keyClick(name, Qt::Key_Delete);
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(error->text(), QStringLiteral("Indica un nombre."));
    // Stored below as "Regleta": the editor trims the name, unlike the rename dialog, which keeps
    // typed spaces.
    QTest::keyClicks(name, QStringLiteral(" Regleta "));
    EXPECT_TRUE(save->isEnabled());
    EXPECT_TRUE(error->text().isEmpty());
    QTest::keyClick(name, Qt::Key_Return);
    settle();
    const auto stored = chargers();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first()->name(), QStringLiteral("Regleta"));
    EXPECT_EQ(portIDs(*stored.first()), QStringList{"C1"});
    ASSERT_TRUE(stored.first()->genericSpec().has_value());
    EXPECT_EQ(stored.first()->genericSpec()->form, ChargerStyle::desk);
    // The total the form started with, since the test changed nothing but the name.
    EXPECT_EQ(stored.first()->genericSpec()->totalMaxWatts, 65);

    // "Editar puertos" opens the desk form again; Escape leaves the charger as it was.
    child<QPushButton>(view, QStringLiteral("editPortsButton"))->click();
    editor = child<GenericChargerEditor>(view, QStringLiteral("genericChargerEditor"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->form().style(), ChargerStyle::desk);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Editar cargador"));
    // Adds a port to the form so that Escape has something to discard; the stored charger must
    // still have its single port.
    child<QPushButton>(*editor, QStringLiteral("editorAddPort"))->click();
    QTest::keyClick(editor, Qt::Key_Escape);
    settle();
    EXPECT_EQ(portIDs(*stored.first()), QStringList{"C1"});
    EXPECT_EQ(view.findChildren<PortCard*>().size(), 1);
}

TEST_F(ChargersViewTest, PortsThatCannotBeReadAreToldAndOfferNoChoiceUntilTheyCanBe)
{
    // Brings its own environment, whose reads can be made to fail on demand. The fixture's env is
    // not used here.
    FailingReads store;
    const auto charger = store.env.addCharger(QStringLiteral("Escritorio"), QStringLiteral("anker.a2683"));
    store.env.addDevice(QStringLiteral("iPhone"), std::nullopt);
    ChargersView view(store.env);
    view.show();
    settle();
    ASSERT_NE(child(view, QStringLiteral("chargerDetail")), nullptr);

    // The chargers and devices stay as read; the next refresh reads the ports again, and fails.
    store.faults.failReads(true);
    // The text the store gives for a refused read, taken from the helper so that the expected note
    // follows it.
    const QString reason = store.refusal();
    // Sent by hand to make the page refresh without a tick.
    emit store.env.monitor().readingsChanged();
    // Treats a hidden note as none. isVisibleTo asks whether the note would show if the view did,
    // so the result does not depend on the window being mapped.
    const auto note = [&] {
        auto* found = child<ReadFailureNote>(*child(view, QStringLiteral("chargersContent")),
                                             QStringLiteral("readFailureNote"));
        return found && found->isVisibleTo(&view) ? found : nullptr;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return note() != nullptr; }, 1000));
    EXPECT_EQ(note()->text(), QStringLiteral("No se pudo leer: ") + reason);
    EXPECT_EQ(child(view, QStringLiteral("chargerDetail")), nullptr);
    EXPECT_TRUE(view.findChildren<QComboBox*>(QStringLiteral("portDevicePicker")).isEmpty());
    // The empty state would claim that there is nothing to show, when in fact the ports could not
    // be read.
    EXPECT_EQ(child(view, QStringLiteral("chargersEmptyState")), nullptr);

    // Nothing else changes: the store's being readable again brings the ports back.
    store.recover();
    ASSERT_TRUE(QTest::qWaitFor([&] { return child(view, QStringLiteral("chargerDetail")) != nullptr; }, 1000));
    EXPECT_EQ(note(), nullptr);
    auto* picker = child<QComboBox>(*child(view, QStringLiteral("portCardC1")), QStringLiteral("portDevicePicker"));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->currentText(), QStringLiteral("Libre"));
    // The failed reads removed nothing: the record still has its six ports.
    EXPECT_EQ(charger->ports().size(), 6);
}

TEST_F(ChargersViewTest, AChoiceOnAPortThatCannotBeReadWritesNothingAndTheCardSaysWhy)
{
    FailingReads store;
    const auto charger = store.env.addCharger(QStringLiteral("Escritorio"), QStringLiteral("anker.a2683"));
    store.env.addDevice(QStringLiteral("iPhone"), std::nullopt);
    ChargersView view(store.env);
    view.show();
    settle();
    // The card, its picker and its note are kept as plain pointers for the rest of the test, so
    // the card must survive both the failure and the recovery.
    QWidget* card = child(view, QStringLiteral("portCardC1"));
    ASSERT_NE(card, nullptr);
    auto* picker = child<QComboBox>(*card, QStringLiteral("portDevicePicker"));
    auto* note = child<ReadFailureNote>(*card, QStringLiteral("readFailureNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isHidden());

    // Reads start to fail after the card was drawn, so the picker still offers the phone when the
    // choice is made.
    store.faults.failReads(true);
    const QString reason = store.refusal();
    picker->setCurrentIndex(1);
    emit picker->activated(1);
    // Checked without running the event loop: the card reports the failure within the handling of
    // the choice itself.
    EXPECT_FALSE(note->isHidden());
    EXPECT_EQ(note->text(), QStringLiteral("No se pudo leer: ") + reason);
    EXPECT_TRUE(picker->isHidden()) << "no choice over a port nobody could read";
    EXPECT_TRUE(child<SaveFailureNote>(*card, QStringLiteral("saveFailureNote"))->isHidden()) << "nothing was written";

    store.recover();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picker->isHidden(); }, 1000));
    EXPECT_TRUE(note->isHidden());
    // The picker goes back to what is stored. The phone chosen during the failure is not applied
    // once reads work again.
    EXPECT_EQ(picker->currentText(), QStringLiteral("Libre"));
    EXPECT_FALSE(charger->assignment(QStringLiteral("C1"))->deviceID().has_value());
}

}  // namespace
