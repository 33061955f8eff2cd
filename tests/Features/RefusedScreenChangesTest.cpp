#include "DesignSystem/OC.h"
#include "Features/Alerts/AlertLogModel.h"
#include "Features/Alerts/AlertsView.h"
#include "Features/Chargers/ChargersView.h"
#include "Features/Chargers/PortCard.h"
#include "Features/Common/SaveFailureNote.h"
#include "Features/Devices/DeviceEditorView.h"
#include "Features/Devices/DevicesView.h"
#include "Features/Settings/SettingsView.h"
#include "Features/ViewTestSupport.h"
#include "Support/CaseName.h"
#include "Support/FaultyStoreFiles.h"
#include "Support/RefusedWrites.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <SQLiteCpp/SQLiteCpp.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>

using namespace ViewTest;

// A change the user makes on a screen and the store refuses is the user's
// alone: the screen shows what is stored and says why where the change was
// made, the monitor goes on recording, and no later save of anyone writes it.

namespace {

// The meter the monitor records from: one sample per tick.
const QString meterKey = QStringLiteral("usb.9");

// A screen over a store file whose writes can be refused, and what the file
// holds before the change: the desk charger with the iPhone on C2 at an
// estimated 12.5 W, one unread alert and one sample of the meter.
struct Scene {
    Scene()
    {
        OC::Motion::setAnimationsEnabled(false);
        charger = env.addCharger(QStringLiteral("Escritorio"), QStringLiteral("anker.a2683"));
        phone = env.addDevice(QStringLiteral("iPhone"), std::nullopt);
        charger->assignment(QStringLiteral("C2"))->setDeviceID(phone->id());
        charger->assignment(QStringLiteral("C2"))->setEstimatedWatts(12.5);
        env.mainContext().save();
        env.addAlert(AlertKind::highPower);
        tick();
        historyEnd = toMSecs(env.clock.now());
    }

    QString path() const { return folder.filePath(QStringLiteral("Ohmcrest.store")); }

    // One monitoring round in which the meter reads anew.
    bool tick()
    {
        env.devices->setReadings({reading(QStringLiteral("usb.devices"), meterKey, QStringLiteral("Medidor"), 5.0,
                                          std::nullopt, addSeconds(env.clock.now(), 61))});
        return env.tick();
    }

    // What the file holds, read by a connection of the test's own.
    qint64 storedNumber(const std::string& query) const
    {
        SQLite::Database db(path().toStdString(), SQLite::OPEN_READONLY);
        return db.execAndGet(query).getInt64();
    }
    std::string storedText(const std::string& query) const
    {
        SQLite::Database db(path().toStdString(), SQLite::OPEN_READONLY);
        return db.execAndGet(query).getString();
    }
    qint64 storedSamples() const { return storedNumber("SELECT count(*) FROM SampleRecord"); }

    // The shown widget of that name, if any: closed sheets and replaced
    // panes may still wait for their deletion.
    template <typename W = QWidget>
    static W* shown(const QObject& parent, const char* name)
    {
        for (W* widget : parent.findChildren<W*>(QString::fromLatin1(name)))
            if (widget->isVisible())
                return widget;
        return nullptr;
    }
    template <typename W = QWidget>
    W* shown(const char* name) const
    {
        return shown<W>(*screen, name);
    }
    static QString textOf(const QLabel* note) { return note && !note->isHidden() ? note->text() : QString(); }

    // Lets the screen follow the store (its refresh waits for the event loop).
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    LocaleScope spanish;
    QTemporaryDir folder;
    FaultyStoreFiles faults{folder.path()};  // before the store's connections, so it reaches them
    TestEnvironment env{StoreContainer::open(path())};
    std::shared_ptr<ChargerRecord> charger;
    std::shared_ptr<DeviceRecord> phone;
    qint64 historyEnd = 0;  // the time of the last sample stored before the change
    std::unique_ptr<QWidget> screen;
    QString said;  // the note shown where the change was made
};

// ---- the screens, as the user works them ---------------------------------------

template <typename View>
std::unique_ptr<QWidget> open(ViewEnvironment& env)
{
    return std::make_unique<View>(env);
}

// Chargers

void renameCharger(Scene& s, const QString& name)
{
    auto* rename = s.shown<QPushButton>("renameButton");
    ASSERT_NE(rename, nullptr);
    rename->click();
    auto* dialog = s.shown<QDialog>("renameDialog");
    ASSERT_NE(dialog, nullptr);
    auto* field = Scene::shown<QLineEdit>(*dialog, "renameField");
    field->setText(name);
    QTest::keyClick(field, Qt::Key_Return);
}

QWidget* portCard(const Scene& s, const char* name) { return s.shown<PortCard>(name); }

QString portNote(const Scene& s, const char* card)
{
    const QWidget* shownCard = portCard(s, card);
    return shownCard ? Scene::textOf(shownCard->findChild<SaveFailureNote*>(QStringLiteral("saveFailureNote")))
                     : QStringLiteral("<no card>");
}

QString pageNote(const Scene& s)
{
    const QWidget* page = s.shown("chargersContent");
    return page ? Scene::textOf(
               page->findChild<SaveFailureNote*>(QStringLiteral("saveFailureNote"), Qt::FindDirectChildrenOnly))
                : QStringLiteral("<no page>");
}

QComboBox* devicePicker(const Scene& s, const char* card)
{
    const QWidget* shownCard = portCard(s, card);
    return shownCard ? Scene::shown<QComboBox>(*shownCard, "portDevicePicker") : nullptr;
}

QLineEdit* estimateField(const Scene& s, const char* card)
{
    const QWidget* shownCard = portCard(s, card);
    return shownCard ? Scene::shown<QLineEdit>(*shownCard, "portEstimate") : nullptr;
}

// Devices

// The registered devices the list shows, top to bottom.
QStringList listedDevices(const Scene& s)
{
    QStringList names;
    const auto* list = s.shown<QListWidget>("deviceList");
    for (int i = 0; list && i < list->count(); ++i) {
        const QListWidgetItem* item = list->item(i);
        if (!list->isRowHidden(i) && item->data(Qt::UserRole).isValid())
            names.append(item->data(Qt::AccessibleTextRole).toString());
    }
    return names;
}

QString detailName(const Scene& s)
{
    const auto* name = s.shown<QLabel>("deviceDetailName");
    return name ? name->text() : QStringLiteral("<no device shown>");
}

// Saves the open editor sheet with `name`; the refused save leaves it open
// with the reason, which is noted, and "Cancelar" then closes it.
void saveEditorThenCancel(Scene& s, const QString& name)
{
    auto* sheet = s.shown<DeviceEditorView>("deviceEditor");
    ASSERT_NE(sheet, nullptr);
    Scene::shown<QLineEdit>(*sheet, "deviceEditorName")->setText(name);
    Scene::shown<QPushButton>(*sheet, "deviceEditorSave")->click();
    Scene::settle();
    ASSERT_EQ(s.shown<DeviceEditorView>("deviceEditor"), sheet) << "the sheet stays open";
    s.said = Scene::textOf(Scene::shown<QLabel>(*sheet, "deviceEditorError"));
    Scene::shown<QPushButton>(*sheet, "deviceEditorCancel")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.shown("deviceEditor") == nullptr; }, 2000));
}

// Alerts

QList<AlertRowContent> alertRows(const Scene& s)
{
    QList<AlertRowContent> rows;
    const auto* list = s.shown<QListView>("alertRows");
    for (int row = 0; list && row < list->model()->rowCount(); ++row)
        rows.append(AlertLogModel::contentOf(list->model()->index(row, 0)));
    return rows;
}

// ---- the table ---------------------------------------------------------------

struct Command {
    const char* name;
    const char* table;  // the table and the kind of write a trigger refuses
    const char* write;
    std::function<std::unique_ptr<QWidget>(ViewEnvironment&)> screen;
    // Does it as the user does and notes what the screen said where it was done.
    std::function<void(Scene&)> act;
    // The screen shows what is stored.
    std::function<void(const Scene&)> expectShown;
    // The file holds what it held before the change.
    std::function<void(const Scene&)> expectStored;
};

const Command commands[] = {
    {"rename a charger", "ChargerRecord", "UPDATE", open<ChargersView>,
     [](Scene& s) {
         renameCharger(s, QStringLiteral("Mesa"));
         Scene::settle();
         s.said = pageNote(s);
     },
     [](const Scene& s) {
         const auto* name = s.shown<QLabel>("chargerName");
         ASSERT_NE(name, nullptr);
         EXPECT_EQ(name->text(), QStringLiteral("Escritorio"));
     },
     [](const Scene& s) { EXPECT_EQ(s.storedText("SELECT name FROM ChargerRecord"), "Escritorio"); }},

    {"assign a device to a port", "PortAssignmentRecord", "UPDATE", open<ChargersView>,
     [](Scene& s) {
         auto* picker = devicePicker(s, "portCardC1");
         ASSERT_NE(picker, nullptr);
         ASSERT_EQ(picker->itemText(1), QStringLiteral("iPhone"));
         picker->setCurrentIndex(1);
         emit picker->activated(1);
         Scene::settle();
         s.said = portNote(s, "portCardC1");
     },
     [](const Scene& s) {
         const auto* picker = devicePicker(s, "portCardC1");
         ASSERT_NE(picker, nullptr);
         EXPECT_EQ(picker->currentText(), QStringLiteral("Libre"));
     },
     [](const Scene& s) {
         EXPECT_EQ(s.storedNumber("SELECT count(*) FROM PortAssignmentRecord WHERE deviceID IS NOT NULL"), 1);
         EXPECT_EQ(s.storedNumber("SELECT deviceID IS NULL FROM PortAssignmentRecord WHERE portID = 'C1'"), 1);
     }},

    {"set a port estimate", "PortAssignmentRecord", "UPDATE", open<ChargersView>,
     [](Scene& s) {
         auto* field = estimateField(s, "portCardC2");
         ASSERT_NE(field, nullptr);
         field->setText(QStringLiteral("20"));
         QTest::keyClick(field, Qt::Key_Return);
         Scene::settle();
         s.said = portNote(s, "portCardC2");
     },
     [](const Scene& s) {
         const auto* field = estimateField(s, "portCardC2");
         ASSERT_NE(field, nullptr);
         EXPECT_EQ(field->text(), QStringLiteral("12,5"));
         EXPECT_EQ(Scene::shown<QLabel>(*portCard(s, "portCardC2"), "portPower")->text(), QStringLiteral("13 W"));
     },
     [](const Scene& s) {
         EXPECT_EQ(s.storedText("SELECT estimatedWatts FROM PortAssignmentRecord WHERE portID = 'C2'"), "12.5");
     }},

    {"edit a device then cancel", "DeviceRecord", "UPDATE", open<DevicesView>,
     [](Scene& s) {
         s.shown<QPushButton>("deviceDetailEdit")->click();
         saveEditorThenCancel(s, QStringLiteral("Teléfono"));
         Scene::settle();
     },
     [](const Scene& s) {
         EXPECT_EQ(listedDevices(s), QStringList{QStringLiteral("iPhone")});
         EXPECT_EQ(detailName(s), QStringLiteral("iPhone"));
     },
     [](const Scene& s) { EXPECT_EQ(s.storedText("SELECT group_concat(name) FROM DeviceRecord"), "iPhone"); }},

    {"add a device", "DeviceRecord", "INSERT", open<DevicesView>,
     [](Scene& s) {
         s.shown<QPushButton>("addDeviceButton")->click();
         saveEditorThenCancel(s, QStringLiteral("Kindle"));
         Scene::settle();
     },
     [](const Scene& s) {
         EXPECT_EQ(listedDevices(s), QStringList{QStringLiteral("iPhone")});
         EXPECT_EQ(detailName(s), QStringLiteral("iPhone"));
     },
     [](const Scene& s) { EXPECT_EQ(s.storedText("SELECT group_concat(name) FROM DeviceRecord"), "iPhone"); }},

    {"delete a device", "DeviceRecord", "DELETE", open<DevicesView>,
     [](Scene& s) {
         s.shown<QPushButton>("deviceDetailDelete")->click();
         auto* box = s.shown<QMessageBox>("deviceDeleteConfirmation");
         ASSERT_NE(box, nullptr);
         Scene::shown<QPushButton>(*box, "deviceDeleteConfirm")->click();
         Scene::settle();
         s.said = Scene::textOf(s.shown<QLabel>("deviceSaveError"));
     },
     [](const Scene& s) {
         EXPECT_EQ(listedDevices(s), QStringList{QStringLiteral("iPhone")});
         EXPECT_EQ(detailName(s), QStringLiteral("iPhone"));
     },
     [](const Scene& s) {
         EXPECT_EQ(s.storedText("SELECT group_concat(name) FROM DeviceRecord"), "iPhone");
         // The port it sat on still holds it.
         EXPECT_EQ(s.storedNumber("SELECT count(*) FROM PortAssignmentRecord p JOIN DeviceRecord d "
                                  "ON p.deviceID = d.id WHERE p.portID = 'C2'"),
                   1);
     }},

    {"mark an alert read", "AlertEventRecord", "UPDATE", open<AlertsView>,
     [](Scene& s) {
         s.screen->resize(900, 700);
         Scene::settle();
         auto* list = s.shown<QListView>("alertRows");
         ASSERT_NE(list, nullptr);
         ASSERT_EQ(list->model()->rowCount(), 1);
         QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
         Scene::settle();
         s.said = Scene::textOf(s.shown<QLabel>("alertLogError"));
     },
     [](const Scene& s) {
         const auto rows = alertRows(s);
         ASSERT_EQ(rows.size(), 1);
         EXPECT_TRUE(rows.first().unread);
         EXPECT_TRUE(s.shown<QPushButton>("markAllReadButton")->isEnabled());
     },
     [](const Scene& s) { EXPECT_EQ(s.storedNumber("SELECT isRead FROM AlertEventRecord"), 0); }},

    {"wipe history and alerts", "SampleRecord", "DELETE", open<SettingsView>,
     [](Scene& s) {
         s.shown<QPushButton>("wipeHistoryButton")->click();
         auto* box = s.shown<QMessageBox>("wipeConfirmation");
         ASSERT_NE(box, nullptr);
         Scene::shown<QPushButton>(*box, "wipeConfirmButton")->click();
         ASSERT_TRUE(QTest::qWaitFor([&] { return s.shown("wipeConfirmation") == nullptr; }, 2000));
         s.said = Scene::textOf(s.shown<QLabel>("wipeError"));
     },
     [](const Scene& s) {
         EXPECT_EQ(s.shown<QLabel>("sampleCountValue")->text(), QString::number(s.storedSamples()));
         // The dashboard's last hour stays with the history it comes from.
         EXPECT_FALSE(s.env.monitor().recentSamples().isEmpty());
     },
     [](const Scene& s) {
         EXPECT_EQ(
             s.storedNumber("SELECT count(*) FROM SampleRecord WHERE timestamp <= " + std::to_string(s.historyEnd)), 1);
         EXPECT_EQ(s.storedNumber("SELECT count(*) FROM AlertEventRecord"), 1);
     }},
};

void PrintTo(const Command& command, std::ostream* os) { *os << command.name; }

// How the store refuses: a trigger refusing the command's own table and kind
// of write, or a full disk refusing every write.
enum class Refusal { trigger, fullDisk };

void PrintTo(Refusal refusal, std::ostream* os) { *os << (refusal == Refusal::trigger ? "trigger" : "full disk"); }

using RefusedCase = std::tuple<Command, Refusal>;

std::string caseName(const ::testing::TestParamInfo<RefusedCase>& info)
{
    const auto& [command, refusal] = info.param;
    return caseIdentifier(std::string(command.name)
                          + (refusal == Refusal::trigger ? " refused by a trigger" : " on a full disk"));
}

class RefusedScreenChanges : public ::testing::TestWithParam<RefusedCase> {
protected:
    void refuse(const Command& command, Refusal refusal)
    {
        if (refusal == Refusal::trigger)
            refuseWrites(scene.path(), command.table, command.write);
        else
            scene.faults.failWrites(true, SQLITE_FULL);
    }
    void allow(const Command& command, Refusal refusal)
    {
        if (refusal == Refusal::trigger)
            SQLite::Database(scene.path().toStdString(), SQLite::OPEN_READWRITE)
                .exec(std::string("DROP TRIGGER refuse_") + command.write + "_" + command.table);
        else
            scene.faults.failWrites(false);
    }

    Scene scene;
};

TEST_P(RefusedScreenChanges, ShowWhatIsStoredAndLeaveNothingPending)
{
    const auto& [command, refusal] = GetParam();
    const QString reason = refusal == Refusal::trigger ? QStringLiteral("el almacén de datos rechazó el cambio")
                                                       : QStringLiteral("el disco está lleno");
    scene.screen = command.screen(scene.env);
    scene.screen->show();
    Scene::settle();
    const qint64 samplesBefore = scene.storedSamples();
    ASSERT_EQ(samplesBefore, 1);

    refuse(command, refusal);
    command.act(scene);
    ASSERT_FALSE(HasFatalFailure());

    // The screen shows what is stored and says why where the change was made.
    EXPECT_EQ(scene.said, QStringLiteral("No se pudo guardar: ") + reason);
    command.expectShown(scene);
    EXPECT_FALSE(scene.env.mainContext().hasChanges());

    // Recording goes on: at once beside a refusal of one table, with every
    // held sample once a full disk takes writes again.
    constexpr int ticksWhileRefused = 3;
    for (int i = 1; i <= ticksWhileRefused; ++i) {
        ASSERT_TRUE(scene.tick());
        EXPECT_EQ(scene.storedSamples(), samplesBefore + (refusal == Refusal::trigger ? i : 0)) << "tick " << i;
    }
    allow(command, refusal);
    ASSERT_TRUE(scene.tick());
    EXPECT_EQ(scene.storedSamples(), samplesBefore + ticksWhileRefused + 1);
    ASSERT_TRUE(scene.tick());

    // Nothing of the refused change waited to be written by those saves.
    EXPECT_FALSE(scene.env.mainContext().hasChanges());
    command.expectStored(scene);
}

INSTANTIATE_TEST_SUITE_P(Commands, RefusedScreenChanges,
                         ::testing::Combine(::testing::ValuesIn(commands),
                                            ::testing::Values(Refusal::trigger, Refusal::fullDisk)),
                         caseName);

}  // namespace
