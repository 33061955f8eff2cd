/*
 * Drives the whole devices screen as a user would, by clicking, typing and opening menus, and
 * checks both what it shows and what reaches the store. Most tests fill an in-process environment,
 * publish readings through a tick, show the view and then wait for the list or detail pane to
 * settle. The fixture's helpers turn list rows into plain text and find the visible editor or
 * pane. Writes can be refused through a store file, and reads through FailingReads, to check the
 * error messages and the recovery. Views must be shown first, because many checks rely on real
 * visibility.
 */
#include "Features/Devices/DevicesView.h"
#include "Data/PortAssignmentRecord.h"
#include "DesignSystem/Components/GrowingTextEdit.h"
#include "DesignSystem/Components/NumberText.h"
#include "DesignSystem/OC.h"
#include "Domain/Models/ChargerProfile.h"
#include "Features/Common/ReadFailureNote.h"
#include "Features/Devices/DeviceEditorView.h"
#include "Features/Devices/DeviceRowDelegate.h"
#include "Features/Support/FailingReads.h"
#include "Features/ViewTestSupport.h"
#include "Support/RefusedWrites.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace ViewTest;

namespace {

class DevicesViewTest : public ::testing::Test {
protected:
    // Without animations a widget reaches its final state at once, so the checks need not wait for
    // transitions.
    DevicesViewTest() { OC::Motion::setAnimationsEnabled(false); }

    // Finds a descendant by object name at any depth. It returns null when none matches, or when
    // the one that does is not a W.
    template <typename W = QWidget>
    static W* child(const QWidget& parent, const char* name)
    {
        return parent.findChild<W*>(QString::fromLatin1(name));
    }

    static QListWidget* list(const DevicesView& view) { return child<QListWidget>(view, "deviceList"); }

    // What the list shows, top to bottom: section headers as "# Header",
    // registered devices by name, detections as "+ name".
    static QStringList lines(const DevicesView& view)
    {
        QStringList result;
        QListWidget* widget = list(view);
        for (int i = 0; i < widget->count(); ++i) {
            // Filtered rows may stay in the list as hidden items, so they are skipped to report
            // only what can be seen.
            if (widget->isRowHidden(i))
                continue;
            QListWidgetItem* item = widget->item(i);
            QWidget* row = widget->itemWidget(item);
            // Three kinds of row share the list: a registered device carries data in UserRole, a
            // detection has a row widget with a known object name, and whatever remains is taken
            // as a header.
            if (item->data(Qt::UserRole).isValid())
                result.append(item->data(Qt::AccessibleTextRole).toString());
            else if (row && row->objectName() == QStringLiteral("detectionRow"))
                result.append(QStringLiteral("+ ") + row->accessibleName());
            else
                result.append(QStringLiteral("# ") + item->text());
        }
        return result;
    }

    // Looks through row widgets only, so it finds detections such as "Lector". Registered devices
    // are painted from item data and are reached through deviceItem().
    static QWidget* row(const DevicesView& view, const QString& name)
    {
        QListWidget* widget = list(view);
        for (int i = 0; i < widget->count(); ++i) {
            QWidget* row = widget->itemWidget(widget->item(i));
            if (row && row->accessibleName() == name)
                return row;
        }
        return nullptr;
    }

    // The UserRole check keeps headers and detections out, so a detection with the same name as a
    // device is not returned for it.
    static QListWidgetItem* deviceItem(const DevicesView& view, const QString& name)
    {
        QListWidget* widget = list(view);
        for (int i = 0; i < widget->count(); ++i)
            if (widget->item(i)->data(Qt::UserRole).isValid()
                && widget->item(i)->data(Qt::AccessibleTextRole).toString() == name)
                return widget->item(i);
        return nullptr;
    }

    // An empty string also stands for a missing row, which lets it be polled while the list is
    // still filling.
    static QString subtitle(const DevicesView& view, const QString& name)
    {
        QListWidgetItem* item = deviceItem(view, name);
        return item ? item->data(DeviceRowDelegate::SubtitleRole).toString() : QString();
    }

    // Opens the row's context menu and picks one of its entries.
    static bool triggerRowAction(const DevicesView& view, const QString& name, const char* action)
    {
        QListWidgetItem* item = deviceItem(view, name);
        if (!item)
            return false;
        QListWidget* widget = list(view);
        // The row must be inside the viewport first: visualItemRect() gives viewport coordinates,
        // and the view uses that point to find the row.
        widget->scrollToItem(item);
        // Stands in for the right click. The view's handler has to return with the menu still open
        // for the search below to find it.
        emit widget->customContextMenuRequested(widget->visualItemRect(item).center());
        for (auto* menu : view.findChildren<QMenu*>(QStringLiteral("deviceRowMenu"))) {
            // Menus opened earlier may still be children of the view; only the visible one belongs
            // to this request.
            if (!menu->isVisible())
                continue;
            auto* entry = menu->findChild<QAction*>(QString::fromLatin1(action));
            if (!entry)
                return false;
            entry->trigger();
            // Triggering an action from code does not close its menu as a click would.
            menu->close();
            return true;
        }
        return false;
    }

    // A closed sheet can remain a child until it is deleted, so visibility tells the open one
    // apart. Null means that no editor is open, which the tests wait for after saving.
    static DeviceEditorView* editor(const DevicesView& view)
    {
        for (auto* sheet : view.findChildren<DeviceEditorView*>())
            if (sheet->isVisible())
                return sheet;
        return nullptr;
    }

    // Goes by visibility because a replaced pane may still exist for a moment beside the new one.
    static QString detailName(const DevicesView& view)
    {
        for (auto* label : view.findChildren<QLabel*>(QStringLiteral("deviceDetailName")))
            if (label->isVisible())
                return label->text();
        return {};
    }

    static bool detailEmpty(const DevicesView& view)
    {
        auto* empty = child(view, "deviceDetailEmptyState");
        return empty && empty->isVisible();
    }

    std::shared_ptr<DeviceRecord> addDevice(const QString& name, std::optional<QString> key,
                                            DeviceCategory category = DeviceCategory::smartphone)
    {
        auto device = env.addDevice(name, std::move(key));
        device->setCategory(category);
        // The category is set after env.addDevice(), so it needs a save of its own to leave no
        // pending change before the view is built.
        env.mainContext().save();
        return device;
    }

    // Declared before env, so the Spanish locale is in force while the environment is built and
    // until after it is destroyed.
    LocaleScope spanish;
    TestEnvironment env;
};

TEST_F(DevicesViewTest, EmptyStoreShowsBothEmptyStates)
{
    DevicesView view(env);
    view.show();
    // The list and the detail pane each have their own empty state, and an empty store must show
    // both.
    EXPECT_TRUE(child(view, "devicesEmptyState")->isVisible());
    EXPECT_TRUE(detailEmpty(view));
    EXPECT_FALSE(view.selectedID().has_value());
    EXPECT_EQ(child<QLineEdit>(view, "deviceSearch")->placeholderText(), QStringLiteral("Buscar"));
    EXPECT_EQ(child<QPushButton>(view, "addDeviceButton")->toolTip(), QStringLiteral("Añadir dispositivo"));
}

TEST_F(DevicesViewTest, ListsSectionsInCategoryOrderAndSelectsTheFirstByName)
{
    addDevice(QStringLiteral("Zeta"), std::nullopt, DeviceCategory::smartphone);
    addDevice(QStringLiteral("Portátil"), std::nullopt, DeviceCategory::computer);
    // Gets a raw category that no enum value matches, which should place it last, under "# Otros".
    auto odd = addDevice(QStringLiteral("Cosa"), std::nullopt);
    odd->setCategoryRaw(QStringLiteral("toaster"));
    addDevice(QStringLiteral("Banco"), std::nullopt, DeviceCategory::powerBank);
    env.mainContext().save();

    DevicesView view(env);
    view.show();
    const QStringList expected{"# Ordenadores", "Portátil", "# Smartphones", "Zeta",
                               "# Power banks", "Banco",    "# Otros",       "Cosa"};
    EXPECT_EQ(lines(view), expected);
    EXPECT_FALSE(child(view, "devicesEmptyState")->isVisible());
    // The first selection goes by name over all devices, not by list position: "Banco" sorts
    // before "Cosa", "Portátil" and "Zeta", although its section comes third.
    EXPECT_EQ(detailName(view), QStringLiteral("Banco"));

    // A change that keeps every device in its section, as the monitor makes
    // at every tick, leaves each row on its device.
    odd->setNotes(QStringLiteral("Nota"));
    env.mainContext().save();
    // Gives the event loop time to deliver any refresh caused by the save before the rows are
    // compared again.
    QTest::qWait(20);
    EXPECT_EQ(lines(view), expected);
}

TEST_F(DevicesViewTest, SearchFiltersRowsButKeepsDetectionsAndSelection)
{
    addDevice(QStringLiteral("Alfa"), std::nullopt);
    addDevice(QStringLiteral("Beta"), std::nullopt);
    env.devices->setReadings(
        {reading(QStringLiteral("usb.devices"), QStringLiteral("usb.9"), QStringLiteral("Disco"))});
    // Readings reach the view through the monitor, so a tick has to publish them first.
    ASSERT_TRUE(env.tick());

    DevicesView view(env);
    view.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return lines(view).contains(QStringLiteral("+ Disco")); }, 2000));
    EXPECT_EQ(detailName(view), QStringLiteral("Alfa"));

    auto* search = child<QLineEdit>(view, "deviceSearch");
    // Typed key by key, and in capitals, to go through the same signals as a user and to show that
    // case is ignored.
    QTest::keyClicks(search, QStringLiteral("BET"));
    EXPECT_EQ(lines(view), (QStringList{"# Smartphones", "Beta", "# Detectados sin registrar", "+ Disco"}));
    // "Alfa" is filtered out of the list but stays selected: a search narrows the rows and leaves
    // the detail pane alone.
    EXPECT_EQ(detailName(view), QStringLiteral("Alfa"));

    search->setText(QStringLiteral("zzz"));
    EXPECT_EQ(lines(view), (QStringList{"# Detectados sin registrar", "+ Disco"}));
    // No row matches, but a device and a detection still exist, so this is a search without
    // results and not an empty screen.
    EXPECT_FALSE(child(view, "devicesEmptyState")->isVisible());
}

TEST_F(DevicesViewTest, RowSubtitlesAndDetectionCaptionsFollowTheReadings)
{
    addDevice(QStringLiteral("Manual"), std::nullopt);
    // Linked to a key that none of the readings below carries, which is what makes it offline.
    addDevice(QStringLiteral("Lejano"), QStringLiteral("usb.2"));
    addDevice(QStringLiteral("Vivo"), QStringLiteral("usb.1"));
    env.devices->setReadings(
        {reading(QStringLiteral("usb.devices"), QStringLiteral("usb.1"), QStringLiteral("Vivo"), 4.56),
         reading(QStringLiteral("usb.devices"), QStringLiteral("usb.7"), QStringLiteral("Lector"))});
    ASSERT_TRUE(env.tick());

    DevicesView view(env);
    view.show();
    // Waits for the slowest fact, the live watts. Once they are in, the other rows can be checked
    // without waiting.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return subtitle(view, QStringLiteral("Vivo")) == QStringLiteral("4,6 W · En línea"); }, 2000));
    EXPECT_EQ(subtitle(view, QStringLiteral("Manual")), QStringLiteral("Manual"));
    EXPECT_EQ(subtitle(view, QStringLiteral("Lejano")), QStringLiteral("Sin conexión"));
    QWidget* detection = row(view, QStringLiteral("Lector"));
    ASSERT_NE(detection, nullptr);
    EXPECT_EQ(child<QLabel>(*detection, "detectionRowCaption")->text(), QStringLiteral("Conectado por USB al Mac"));
}

TEST_F(DevicesViewTest, DeletingFromTheRowMenuFreesPortsKeepsEstimatesAndClearsTheSelection)
{
    // The charger supplies ports that point at devices by ID. Two are given to the device to be
    // deleted and one to the device that stays.
    const auto charger = env.addCharger(QStringLiteral("Escritorio"), ChargerProfile::ankerPrimeA2683().id);
    const auto first = addDevice(QStringLiteral("Alfa"), std::nullopt);
    const auto other = addDevice(QStringLiteral("Beta"), std::nullopt);
    charger->ports()[0]->setDeviceID(first->id());
    charger->ports()[0]->setEstimatedWatts(12.5);
    charger->ports()[1]->setDeviceID(first->id());
    charger->ports()[2]->setDeviceID(other->id());
    env.mainContext().save();

    DevicesView view(env);
    view.show();
    // The deleted device has to be the selected one, otherwise the cleared selection below would
    // prove nothing.
    ASSERT_EQ(view.selectedID(), first->id());
    ASSERT_TRUE(triggerRowAction(view, QStringLiteral("Alfa"), "deviceRowDelete"));

    ASSERT_TRUE(QTest::qWaitFor([&] { return detailEmpty(view); }, 2000));
    EXPECT_FALSE(view.selectedID().has_value());
    EXPECT_EQ(lines(view), (QStringList{"# Smartphones", "Beta"}));
    EXPECT_EQ(env.mainContext().fetch<DeviceRecord>().size(), 1);
    // No pending change means that the deletion and the freed ports were saved, not just altered
    // in memory.
    EXPECT_FALSE(env.mainContext().hasChanges());
    EXPECT_EQ(charger->ports()[0]->deviceID(), std::nullopt);
    // Deleting clears the link only; the 12.5 W estimate belongs to the port and outlives the
    // device.
    EXPECT_EQ(charger->ports()[0]->estimatedWatts(), 12.5);
    EXPECT_EQ(charger->ports()[1]->deviceID(), std::nullopt);
    // The port of the other device shows that links are cleared by ID and not for the whole
    // charger.
    EXPECT_EQ(charger->ports()[2]->deviceID(), other->id());
}

// The screen over a store file, so that its writes can be refused.
class DevicesViewStoreFileTest : public DevicesViewTest {
protected:
    QString path() const { return folder.filePath(QStringLiteral("Ohmcrest.store")); }
    // Removes the trigger that refuses one kind of write, so that a retry can succeed. The name
    // has to match the one the refusal was installed under.
    void allow(const std::string& write) const
    {
        SQLite::Database(path().toStdString(), SQLite::OPEN_READWRITE)
            .exec("DROP TRIGGER refuse_" + write + "_DeviceRecord");
    }

    // Declared before fileEnv because path() needs it while fileEnv is initialized. Destruction
    // runs in reverse, so the store is gone before its folder is removed.
    QTemporaryDir folder;
    // Tests here have to use this environment and not the inherited env, since the refusals apply
    // to this file alone.
    TestEnvironment fileEnv{StoreContainer::open(path())};
};

TEST_F(DevicesViewStoreFileTest, ADeleteThatCannotBeSavedSaysWhyOverTheList)
{
    fileEnv.addDevice(QStringLiteral("Alfa"), std::nullopt);
    refuseWrites(path(), "DeviceRecord", "DELETE");
    DevicesView view(fileEnv);
    view.show();
    // Hidden until something fails, so that the message seen later can only come from the delete.
    ASSERT_TRUE(child(view, "deviceSaveError")->isHidden());
    ASSERT_TRUE(triggerRowAction(view, QStringLiteral("Alfa"), "deviceRowDelete"));

    auto* error = child<QLabel>(view, "deviceSaveError");
    EXPECT_FALSE(error->isHidden());
    EXPECT_TRUE(error->text().startsWith(QStringLiteral("No se pudo guardar: ")));
    EXPECT_TRUE(error->text().contains(QStringLiteral("el almacén de datos rechazó el cambio")))
        << error->text().toStdString();
}

TEST_F(DevicesViewStoreFileTest, AnAddThatCannotBeSavedKeepsTheSheetOpenWithWhyAndATryAgainAddsOneDevice)
{
    // In place before the view is built, so the first attempt to add a device is certain to fail.
    refuseWrites(path(), "DeviceRecord", "INSERT");
    DevicesView view(fileEnv);
    view.show();
    child<QPushButton>(view, "addDeviceButton")->click();
    DeviceEditorView* sheet = editor(view);
    ASSERT_NE(sheet, nullptr);
    QTest::keyClicks(child<QLineEdit>(*sheet, "deviceEditorName"), QStringLiteral("Kindle"));
    child<QPushButton>(*sheet, "deviceEditorSave")->click();

    // Must be the very same sheet, still open: the typed name is then not lost and can be saved
    // again.
    EXPECT_EQ(editor(view), sheet);
    auto* error = child<QLabel>(*sheet, "deviceEditorError");
    EXPECT_FALSE(error->isHidden());
    EXPECT_TRUE(error->text().startsWith(QStringLiteral("No se pudo guardar: ")));
    EXPECT_TRUE(error->text().contains(QStringLiteral("el almacén de datos rechazó el cambio")))
        << error->text().toStdString();

    allow("INSERT");
    // The name is not typed again; the retry uses what the sheet kept.
    child<QPushButton>(*sheet, "deviceEditorSave")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor(view) == nullptr; }, 2000));
    // A separate read-only connection sees only committed rows. A count of 1 shows that the failed
    // attempt did not leave a second record to be written by the retry.
    SQLite::Database db(path().toStdString(), SQLite::OPEN_READONLY);
    EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM DeviceRecord WHERE name = 'Kindle'").getInt(), 1);
}

TEST_F(DevicesViewTest, DeletingAnotherDeviceKeepsTheSelection)
{
    const auto first = addDevice(QStringLiteral("Alfa"), std::nullopt);
    addDevice(QStringLiteral("Beta"), std::nullopt);
    DevicesView view(env);
    view.show();
    ASSERT_TRUE(triggerRowAction(view, QStringLiteral("Beta"), "deviceRowDelete"));
    // Two lines remain: the section header and "Alfa".
    ASSERT_TRUE(QTest::qWaitFor([&] { return lines(view).size() == 2; }, 2000));
    EXPECT_EQ(view.selectedID(), first->id());
    EXPECT_EQ(detailName(view), QStringLiteral("Alfa"));
}

TEST_F(DevicesViewTest, DetailDeleteAsksFirstAndCancelKeepsTheDevice)
{
    const auto charger = env.addCharger(QStringLiteral("Escritorio"), ChargerProfile::ankerPrimeA2683().id);
    const auto device = addDevice(QStringLiteral("Alfa"), std::nullopt);
    charger->ports()[3]->setDeviceID(device->id());
    charger->ports()[3]->setEstimatedWatts(7.5);
    env.mainContext().save();
    DevicesView view(env);
    view.show();
    // Unlike the row menu, whose delete acts at once, the detail pane asks before it deletes.
    child<QPushButton>(view, "deviceDetailDelete")->click();
    auto* box = child<QMessageBox>(view, "deviceDeleteConfirmation");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    // The name is wrapped in Unicode isolates, so a right-to-left name cannot reorder the question
    // marks around it.
    EXPECT_EQ(box->text(), QStringLiteral("¿Eliminar \u2068Alfa\u2069?"));
    EXPECT_EQ(box->informativeText(), QStringLiteral("Se eliminará el dispositivo y sus asociaciones a puertos. El "
                                                     "historial de mediciones se conserva hasta su caducidad."));
    child<QPushButton>(*box, "deviceDeleteCancel")->click();
    // A deletion started by mistake could be queued, so the event loop runs briefly before the
    // test checks that nothing changed.
    QTest::qWait(20);
    EXPECT_EQ(env.mainContext().fetch<DeviceRecord>().size(), 1);
    EXPECT_EQ(charger->ports()[3]->deviceID(), device->id());
    EXPECT_EQ(view.selectedID(), device->id());

    child<QPushButton>(view, "deviceDetailDelete")->click();
    // The cancelled box may still be a child of the view, so a lookup by name alone could return
    // it. The visible one is picked instead.
    box = nullptr;
    for (auto* candidate : view.findChildren<QMessageBox*>(QStringLiteral("deviceDeleteConfirmation")))
        if (candidate->isVisible())
            box = candidate;
    ASSERT_NE(box, nullptr);
    child<QPushButton>(*box, "deviceDeleteConfirm")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return detailEmpty(view); }, 2000));
    EXPECT_TRUE(env.mainContext().fetch<DeviceRecord>().isEmpty());
    EXPECT_FALSE(view.selectedID().has_value());
    EXPECT_EQ(charger->ports()[3]->deviceID(), std::nullopt);
    EXPECT_EQ(charger->ports()[3]->estimatedWatts(), 7.5);
    EXPECT_FALSE(env.mainContext().hasChanges());
}

TEST_F(DevicesViewTest, SelectingAnotherDeviceBuildsAFreshPane)
{
    const auto first = addDevice(QStringLiteral("Alfa"), std::nullopt);
    const auto second = addDevice(QStringLiteral("Beta"), std::nullopt);
    second->setManualBatteryLevel(80);
    env.mainContext().save();
    DevicesView view(env);
    view.show();
    // Reads the slider of the visible pane, as the pane of the previous device may not be gone
    // yet. The result is -1 when no pane is visible, a value outside 0 to 100.
    auto slider = [&] {
        for (auto* candidate : view.findChildren<QSlider*>(QStringLiteral("deviceManualLevel")))
            if (candidate->isVisible())
                return candidate->value();
        return -1;
    };
    // "Alfa" has no level, so its slider rests at 50. That differs from the 80 of "Beta" and would
    // reveal a pane carried over from one device to the next.
    EXPECT_EQ(slider(), 50);
    QListWidget* widget = list(view);
    for (int i = 0; i < widget->count(); ++i)
        if (widget->item(i)->data(Qt::AccessibleTextRole).toString() == QStringLiteral("Beta"))
            widget->setCurrentRow(i);
    EXPECT_EQ(view.selectedID(), second->id());
    EXPECT_EQ(detailName(view), QStringLiteral("Beta"));
    EXPECT_EQ(slider(), 80);
    EXPECT_NE(view.selectedID(), first->id());
}

TEST_F(DevicesViewTest, AddingANewDeviceValidatesSavesAndSelectsIt)
{
    addDevice(QStringLiteral("Alfa"), std::nullopt);
    DevicesView view(env);
    view.show();
    child<QPushButton>(view, "addDeviceButton")->click();
    DeviceEditorView* sheet = editor(view);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(child<QLabel>(*sheet, "deviceEditorTitle")->text(), QStringLiteral("Nuevo dispositivo"));
    // A device added by hand shows the manual note and no source section; registering a detection
    // shows the reverse.
    EXPECT_NE(child(*sheet, "deviceEditorManual"), nullptr);
    EXPECT_EQ(child(*sheet, "deviceEditorSource"), nullptr);
    auto* save = child<QPushButton>(*sheet, "deviceEditorSave");
    auto* error = child<QLabel>(*sheet, "deviceEditorError");
    // An empty name blocks saving from the start, and the reason is given before anything is
    // typed.
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(error->text(), QStringLiteral("El nombre es obligatorio."));

    auto* name = child<QLineEdit>(*sheet, "deviceEditorName");
    // The spaces around the name are deliberate: the record is expected as "Kindle".
    QTest::keyClicks(name, QStringLiteral("  Kindle "));
    EXPECT_TRUE(save->isEnabled());
    // Zero is a number but not a positive one, so it blocks saving again with a message that names
    // the field.
    QTest::keyClicks(child<QLineEdit>(*sheet, "deviceEditorCapacityWh"), QStringLiteral("0"));
    EXPECT_EQ(error->text(), QStringLiteral("Energía nominal: introduce un número positivo."));
    EXPECT_FALSE(save->isEnabled());
    // Typed with the Spanish decimal comma; the record below must hold 2.5.
    child<QLineEdit>(*sheet, "deviceEditorCapacityWh")->setText(QStringLiteral("2,5"));
    child<QCheckBox>(*sheet, "deviceEditorHasLevel")->setChecked(true);
    // Switching the level on without moving the slider gives 50 %, which is also what gets saved.
    EXPECT_EQ(child<NumberText>(*sheet, "deviceEditorLevelText")->text(), QStringLiteral("50 %"));
    // Return in the name field must save the sheet just as its button does.
    QTest::keyClick(name, Qt::Key_Return);

    // The detail pane showing the new name proves that the save, the closing and the selection all
    // went through.
    ASSERT_TRUE(QTest::qWaitFor([&] { return detailName(view) == QStringLiteral("Kindle"); }, 2000));
    std::shared_ptr<DeviceRecord> saved;
    for (const auto& device : env.mainContext().fetch<DeviceRecord>())
        if (device->name() == QStringLiteral("Kindle"))
            saved = device;
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(view.selectedID(), saved->id());
    EXPECT_EQ(saved->capacityWh(), 2.5);
    // Nothing was detected, so the record is not linked to any source.
    EXPECT_EQ(saved->sourceKey(), std::nullopt);
    EXPECT_EQ(saved->manualBatteryLevel(), 50.0);
    EXPECT_FALSE(env.mainContext().hasChanges());
}

TEST_F(DevicesViewTest, CancelAndEscapeWriteNothing)
{
    DevicesView view(env);
    view.show();
    child<QPushButton>(view, "addDeviceButton")->click();
    DeviceEditorView* sheet = editor(view);
    ASSERT_NE(sheet, nullptr);
    // A name is typed first, so the sheet holds something valid that could have been saved.
    QTest::keyClicks(child<QLineEdit>(*sheet, "deviceEditorName"), QStringLiteral("Kindle"));
    QTest::keyClick(child<QLineEdit>(*sheet, "deviceEditorName"), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor(view) == nullptr; }, 2000));
    EXPECT_TRUE(env.mainContext().fetch<DeviceRecord>().isEmpty());
}

TEST_F(DevicesViewTest, RegisteringADetectionLinksItsKeyAndMovesItToItsSection)
{
    // The reading gets a category, a maker and a symbol of its own, to show that the editor takes
    // them over instead of using defaults.
    auto detected = reading(QStringLiteral("usb.devices"), QStringLiteral("usb.5"), QStringLiteral("Cámara"));
    detected.category = DeviceCategory::tablet;
    detected.manufacturer = QStringLiteral("Acme");
    detected.symbolName = QStringLiteral("camera");
    env.devices->setReadings({detected});
    ASSERT_TRUE(env.tick());
    DevicesView view(env);
    view.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return row(view, QStringLiteral("Cámara")) != nullptr; }, 2000));
    child<QPushButton>(*row(view, QStringLiteral("Cámara")), "registerDetectionButton")->click();

    DeviceEditorView* sheet = editor(view);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(child<QLabel>(*sheet, "deviceEditorTitle")->text(), QStringLiteral("Nuevo dispositivo"));
    // The detection's key is shown in place of the manual note, as this device will be linked to
    // it.
    EXPECT_EQ(child(*sheet, "deviceEditorManual"), nullptr);
    EXPECT_EQ(child<QLabel>(*sheet, "deviceEditorSourceKey")->text(), QStringLiteral("usb.5"));
    EXPECT_EQ(child<QLineEdit>(*sheet, "deviceEditorManufacturer")->text(), QStringLiteral("Acme"));
    child<QPushButton>(*sheet, "deviceEditorSave")->click();

    // The detection row and its header must both disappear: once a device owns the key "usb.5",
    // the same reading is no longer unregistered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return lines(view) == QStringList{"# Tablets", "Cámara"}; }, 2000));
    const auto devices = env.mainContext().fetch<DeviceRecord>();
    ASSERT_EQ(devices.size(), 1);
    EXPECT_EQ(devices[0]->sourceKey(), QStringLiteral("usb.5"));
    // The test never touches the symbol in the sheet, so it has to travel from the reading to the
    // record by itself.
    EXPECT_EQ(devices[0]->symbolName(), QStringLiteral("camera"));
    EXPECT_EQ(view.selectedID(), devices[0]->id());
}

TEST_F(DevicesViewTest, EditingRecordsAChangedManualLevelOnly)
{
    const auto device = addDevice(QStringLiteral("Reloj"), std::nullopt);
    // Goes through the monitor because that also notes when the level was entered, which the next
    // check relies on.
    env.monitor().recordManualLevel(*device, 40);
    env.mainContext().save();
    const auto enteredAt = device->manualUpdatedAt();
    ASSERT_TRUE(enteredAt.has_value());
    // Moves the clock by 30, so a level recorded again by the edit would get a different time and
    // be noticed.
    env.clock.advance(30);

    DevicesView view(env);
    view.show();
    child<QPushButton>(view, "deviceDetailEdit")->click();
    DeviceEditorView* sheet = editor(view);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(child<QLabel>(*sheet, "deviceEditorTitle")->text(), QStringLiteral("Editar dispositivo"));
    child<QPushButton>(*sheet, "deviceEditorSave")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor(view) == nullptr; }, 2000));
    EXPECT_EQ(device->manualBatteryLevel(), 40.0);
    // Saving with the level still at 40 is no new entry, so the original time has to survive.
    EXPECT_EQ(device->manualUpdatedAt(), enteredAt);

    child<QPushButton>(view, "deviceDetailEdit")->click();
    sheet = editor(view);
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(child<QCheckBox>(*sheet, "deviceEditorHasLevel")->isChecked());
    // One step away from 40 is enough to count as a change.
    child<QSlider>(*sheet, "deviceEditorLevel")->setValue(41);
    EXPECT_EQ(child<NumberText>(*sheet, "deviceEditorLevelText")->text(), QStringLiteral("41 %"));
    child<QPushButton>(*sheet, "deviceEditorSave")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor(view) == nullptr; }, 2000));
    EXPECT_EQ(device->manualBatteryLevel(), 41.0);

    child<QPushButton>(view, "deviceDetailEdit")->click();
    sheet = editor(view);
    ASSERT_NE(sheet, nullptr);
    // Switching the level off hides the slider and removes the stored level, instead of saving the
    // slider's last position.
    child<QCheckBox>(*sheet, "deviceEditorHasLevel")->setChecked(false);
    EXPECT_FALSE(child(*sheet, "deviceEditorLevel")->isVisibleTo(sheet));
    child<QPushButton>(*sheet, "deviceEditorSave")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor(view) == nullptr; }, 2000));
    EXPECT_EQ(device->manualBatteryLevel(), std::nullopt);
}

TEST_F(DevicesViewTest, SavingAnUntouchedEditKeepsEveryStoredNumber)
{
    const auto device = addDevice(QStringLiteral("Batería"), QStringLiteral("usb.3"), DeviceCategory::powerBank);
    // These figures have more digits than a rounded display would keep, so an edit that saved its
    // own field texts could alter them.
    device->setCapacitymAh(3000.7);
    device->setCapacityWh(2.55);
    device->setMaxOutputWatts(1234.5);
    device->setPortsDescription(QStringLiteral("2 × USB-C"));
    env.mainContext().save();

    DevicesView view(env);
    view.show();
    ASSERT_TRUE(triggerRowAction(view, QStringLiteral("Batería"), "deviceRowEdit"));
    DeviceEditorView* sheet = editor(view);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(child<QLabel>(*sheet, "deviceEditorSourceKey")->text(), QStringLiteral("usb.3"));
    // The ports field is expected to be shown for a power bank.
    EXPECT_TRUE(child(*sheet, "deviceEditorPorts")->isVisibleTo(sheet));
    // The stored figures have to pass the form's own validation, or an untouched device could not
    // be saved.
    EXPECT_TRUE(child<QPushButton>(*sheet, "deviceEditorSave")->isEnabled());
    child<QPushButton>(*sheet, "deviceEditorSave")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor(view) == nullptr; }, 2000));
    // The fraction of a milliamp-hour is not expected back: 3000.7 is read as 3000. The other two
    // figures return exactly.
    EXPECT_EQ(device->capacitymAh(), 3000.0);
    EXPECT_EQ(device->capacityWh(), 2.55);
    EXPECT_EQ(device->maxOutputWatts(), 1234.5);
    EXPECT_EQ(device->portsDescription(), QStringLiteral("2 × USB-C"));
    EXPECT_EQ(device->sourceKey(), QStringLiteral("usb.3"));
    // The slider has a position even without a level, and saving must not turn that position into
    // an entry.
    EXPECT_EQ(device->manualBatteryLevel(), std::nullopt);
}

TEST_F(DevicesViewTest, TheNotesFieldGrowsFromTwoToFourLines)
{
    // The sheet is built on its own, with neither a device nor a detection, because only its notes
    // field matters here.
    DeviceEditorView sheet(env, nullptr, std::nullopt);
    sheet.show();
    auto* notes = child<GrowingTextEdit>(sheet, "deviceEditorNotes");
    ASSERT_NE(notes, nullptr);
    // The height of the empty field is the baseline that the three-line text has to exceed.
    const int empty = notes->height();
    EXPECT_EQ(notes->shownLines(), 2);
    notes->setPlainText(QStringLiteral("Cable corto\nCarga lenta\nSolo de noche"));
    EXPECT_EQ(notes->shownLines(), 3);
    EXPECT_GT(notes->height(), empty);
    notes->setPlainText(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8"));
    // Eight lines are entered and four are shown. The limit concerns the height alone, as the form
    // still returns the full text.
    EXPECT_EQ(notes->shownLines(), 4);
    EXPECT_EQ(sheet.form().notes, QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8"));
}

TEST_F(DevicesViewTest, NoDetectionIsOfferedWhileTheRegisteredDevicesCannotBeRead)
{
    // Has an environment of its own whose reads can be made to fail; the fixture's env plays no
    // part in this test.
    FailingReads store;
    store.env.addDevice(QStringLiteral("Este Mac"), QStringLiteral("mac.internal"));
    store.env.mac->setReadings(
        {reading(QStringLiteral("mac.battery"), QStringLiteral("mac.internal"), QStringLiteral("MacBook Pro"), 30)});
    store.env.devices->setReadings(
        {reading(QStringLiteral("usb.devices"), QStringLiteral("usb.9"), QStringLiteral("Cámara"), 2)});
    // The tick runs while reads still work, so both readings are live before the store starts to
    // fail.
    ASSERT_TRUE(store.env.tick());
    // Set before the view is built, so the view never gets to see the registered devices.
    store.faults.failReads(true);
    const QString reason = store.refusal();

    DevicesView view(store.env);
    view.show();
    // Searched inside the list column, so that a note of the same name elsewhere on the screen is
    // not taken for it.
    const auto* note = child<ReadFailureNote>(*child(view, "deviceListColumn"), "readFailureNote");
    ASSERT_NE(note, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return note->isVisibleTo(&view); }, 1000));
    EXPECT_EQ(note->text(), QStringLiteral("No se pudo leer: ") + reason);
    // This computer is registered, though nobody could read that it is.
    EXPECT_TRUE(view.findChildren<QPushButton*>(QStringLiteral("registerDetectionButton")).isEmpty());
    // Even the camera, which really is unregistered, is held back: without the device list it
    // cannot be told apart from the registered computer.
    EXPECT_EQ(lines(view), QStringList());
    // A failed read is not an empty store, so the invitation to add a first device must stay
    // hidden.
    EXPECT_FALSE(child(view, "devicesEmptyState")->isVisibleTo(&view));

    store.recover();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !note->isVisibleTo(&view); }, 1000));
    // Once reads work again, the computer appears as a registered device and only the camera is
    // offered, without the view being rebuilt.
    EXPECT_EQ(lines(view), (QStringList{"# Smartphones", "Este Mac", "# Detectados sin registrar", "+ Cámara"}));
}

}  // namespace
