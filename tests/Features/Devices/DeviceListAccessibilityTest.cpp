/*
 * Reads the device list through Qt's accessibility interfaces, as a screen reader would, and
 * triggers its actions the same way. The fixture prepares a linked device, a hand-entered one and
 * a detected one not yet registered, which gives six children: three headings, each followed by
 * one row. Tests rely on that count and order. What an action did is then checked in the view, the
 * editor or the store.
 */
#include "DesignSystem/OC.h"
#include "Features/Devices/DeviceEditorView.h"
#include "Features/Devices/DevicesView.h"
#include "Features/ViewTestSupport.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ViewTest;

namespace {

// An upper limit and not a delay: each wait keeps the event loop running and ends as soon as its
// condition holds.
constexpr int waitMs = 2000;

// What a screen reader gets from one child of the list.
struct Read {
    QAccessible::Role role;
    QString name;
    QString description;
    QStringList actions;

    // Compares role, name, description and actions together, so a list of Read values can be
    // checked in one go. The order of the actions counts.
    bool operator==(const Read&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Read. Without it a mismatch would not be printed as readable text.
void PrintTo(const Read& read, std::ostream* out)
{
    *out << int(read.role) << " '" << read.name.toStdString() << "' '" << read.description.toStdString() << "' ["
         << read.actions.join(QLatin1Char(',')).toStdString() << "]";
}

// An element without an action interface gives an empty list, which is how headings are expected
// to read.
QStringList actionsOf(QAccessibleInterface* accessible)
{
    QAccessibleActionInterface* actions = accessible->actionInterface();
    return actions ? actions->actionNames() : QStringList();
}

// Looks at direct children only and returns the first with the exact role and name, or nullptr. A
// button inside a row is therefore found by searching from the row, not from the list.
QAccessibleInterface* findByName(QAccessibleInterface* parent, QAccessible::Role role, const QString& name)
{
    for (int i = 0; i < parent->childCount(); ++i) {
        QAccessibleInterface* child = parent->child(i);
        if (child && child->role() == role && child->text(QAccessible::Name) == name)
            return child;
    }
    return nullptr;
}

// The focus states a screen reader announces, as words.
std::string focusOf(QAccessibleInterface* accessible)
{
    // Words are added in a fixed order, so expected strings can be compared literally. An empty
    // string means that none of the four states is set.
    const QAccessible::State state = accessible->state();
    QStringList words;
    if (state.focusable)
        words << QStringLiteral("focusable");
    if (state.focused)
        words << QStringLiteral("focused");
    if (state.selectable)
        words << QStringLiteral("selectable");
    if (state.selected)
        words << QStringLiteral("selected");
    return words.join(u' ').toStdString();
}

class DeviceListAccessibility : public ::testing::Test {
protected:
    DeviceListAccessibility() { OC::Motion::setAnimationsEnabled(false); }

    void SetUp() override
    {
        // The markup in the name is deliberate: it must be read out literally, tags included.
        auto iphone = env.addDevice(QStringLiteral("iPhone de <b>Ana</b>"), QStringLiteral("usb.1"));
        env.addDevice(QStringLiteral("Reloj"), std::nullopt)->setCategory(DeviceCategory::smartwatch);
        env.mainContext().save();
        // The first reading matches the registered "usb.1". The second has a key that no record
        // uses, so it ends up among the detected devices.
        env.devices->setReadings({
            reading(QStringLiteral("usb.devices"), QStringLiteral("usb.1"), QStringLiteral("iPhone"), 4.6, 80),
            reading(QStringLiteral("usb.devices"), QStringLiteral("usb.9"), QStringLiteral("Cámara & flash"), 2.5),
        });
        ASSERT_TRUE(env.tick());
        view = std::make_unique<DevicesView>(env);
        view->resize(1000, 700);
        view->show();
        // The list fills through the event loop, so no test may start before all six children are
        // there. A failed assertion in SetUp keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitFor([&] { return list() && list()->childCount() == 6; }, waitMs));
    }

    QAccessibleInterface* list() const
    {
        return QAccessible::queryAccessibleInterface(view->findChild<QListWidget*>(QStringLiteral("deviceList")));
    }

    // Copies the texts out in child order, so the result stays as it was even if the list changes
    // afterwards.
    QList<Read> children() const
    {
        QList<Read> reads;
        QAccessibleInterface* parent = list();
        for (int i = 0; i < parent->childCount(); ++i) {
            QAccessibleInterface* child = parent->child(i);
            reads.append({child->role(), child->text(QAccessible::Name), child->text(QAccessible::Description),
                          actionsOf(child)});
        }
        return reads;
    }

    // Only a visible sheet counts as open, since a closed one may still be a child of the view.
    // The result is nullptr when none is visible.
    DeviceEditorView* editor() const
    {
        for (auto* sheet : view->findChildren<DeviceEditorView*>())
            if (sheet->isVisible())
                return sheet;
        return nullptr;
    }

    // The order of these members matters: they are destroyed in reverse, so the view goes before
    // the environment it was built on, and the locale goes last.
    LocaleScope spanish;
    TestEnvironment env;
    std::unique_ptr<DevicesView> view;
};

TEST_F(DeviceListAccessibility, EveryRowIsReadByWhatItShowsAndOffersWhatItsMenuOffers)
{
    const QStringList deviceActions{QStringLiteral("Press"), QStringLiteral("Editar"), QStringLiteral("Eliminar")};
    EXPECT_EQ(list()->role(), QAccessible::List);
    // The registered name wins over the "iPhone" that the reading reports, and the ampersand stays
    // a plain character. The detected row offers no actions of its own because registering is done
    // by a button inside it.
    EXPECT_EQ(children(), (QList<Read>{
                              {QAccessible::Heading, "Smartphones", "", {}},
                              {QAccessible::ListItem, "iPhone de <b>Ana</b>", "4,6 W · En línea · 80 %", deviceActions},
                              {QAccessible::Heading, "Smartwatches", "", {}},
                              {QAccessible::ListItem, "Reloj", "Manual · No disponible", deviceActions},
                              {QAccessible::Heading, "Detectados sin registrar", "", {}},
                              {QAccessible::ListItem, "Cámara & flash", "Conectado por USB al Mac", {}},
                          }));
}

TEST_F(DeviceListAccessibility, ADetectedDeviceIsAListItemWhoseRegistrarButtonOpensItsEditor)
{
    QAccessibleInterface* detected = findByName(list(), QAccessible::ListItem, QStringLiteral("Cámara & flash"));
    ASSERT_NE(detected, nullptr);
    // Navigation must agree in both directions: the row names the list as its parent, and the list
    // finds the row at 5, the last of six positions.
    EXPECT_EQ(detected->parent(), list());
    EXPECT_EQ(list()->indexOfChild(detected), 5);
    QAccessibleInterface* registrar = findByName(detected, QAccessible::Button, QStringLiteral("Registrar"));
    ASSERT_NE(registrar, nullptr);
    EXPECT_EQ(registrar->parent(), detected);
    EXPECT_TRUE(registrar->state().focusable);

    registrar->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor() != nullptr; }, waitMs));
    DeviceEditorView* sheet = editor();
    // The key proves that the editor was opened for this detection and is not just an empty form
    // for a new device.
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("deviceEditorSourceKey"))->text(), QStringLiteral("usb.9"));
}

TEST_F(DeviceListAccessibility, PressSelectsTheDeviceAndTheStateSaysSo)
{
    const QString name = QStringLiteral("iPhone de <b>Ana</b>");
    QAccessibleInterface* phone = findByName(list(), QAccessible::ListItem, name);
    // This row starts out selected although it stands below the iPhone's. By plain character code
    // "R" comes before "i".
    QAccessibleInterface* watch = findByName(list(), QAccessible::ListItem, QStringLiteral("Reloj"));
    ASSERT_NE(phone, nullptr);
    ASSERT_NE(watch, nullptr);
    // The first by name is selected when the screen opens.
    EXPECT_TRUE(watch->state().selected);
    EXPECT_TRUE(phone->state().selectable);
    EXPECT_FALSE(phone->state().selected);

    phone->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The fixture keeps no identifiers, so the record is looked up by name to learn which id the
    // view should report as selected.
    const auto stored = env.mainContext().fetch<DeviceRecord>();
    const auto found = std::find_if(stored.cbegin(), stored.cend(),
                                    [&](const auto& device) { return device->name() == name; });
    ASSERT_NE(found, stored.cend());
    EXPECT_EQ(view->selectedID(), (*found)->id());
    EXPECT_TRUE(phone->state().selected);
    EXPECT_FALSE(watch->state().selected);
    // The same interface for as long as the row lives.
    EXPECT_EQ(findByName(list(), QAccessible::ListItem, name), phone);
}

TEST_F(DeviceListAccessibility, EditarAndEliminarDoWhatTheRowMenuDoes)
{
    QAccessibleInterface* watch = findByName(list(), QAccessible::ListItem, QStringLiteral("Reloj"));
    ASSERT_NE(watch, nullptr);
    // Actions are called by their localized names, so these texts depend on the Spanish locale.
    // The editor is checked without a wait, so it must be open when doAction() returns.
    watch->actionInterface()->doAction(QStringLiteral("Editar"));
    DeviceEditorView* sheet = editor();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->findChild<QLineEdit*>(QStringLiteral("deviceEditorName"))->text(), QStringLiteral("Reloj"));
    sheet->close();

    watch->actionInterface()->doAction(QStringLiteral("Eliminar"));
    // Deletion is awaited in two stages: first one record remains in the store, then the list
    // drops from six children to four, because the section heading disappears with its only row.
    // The old interface is not used again after that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return env.mainContext().fetch<DeviceRecord>().size() == 1; }, waitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return list()->childCount() == 4; }, waitMs));
    EXPECT_EQ(findByName(list(), QAccessible::ListItem, QStringLiteral("Reloj")), nullptr);
    EXPECT_EQ(findByName(list(), QAccessible::Heading, QStringLiteral("Smartwatches")), nullptr);
}

TEST_F(DeviceListAccessibility, RowsTheSearchHidesAreNoChildren)
{
    // Matching ignores case, since "reloj" finds "Reloj". The iPhone and its heading drop out,
    // while the detected section stays although its device does not match.
    view->findChild<QLineEdit*>(QStringLiteral("deviceSearch"))->setText(QStringLiteral("reloj"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return list()->childCount() == 4; }, waitMs));
    QStringList names;
    for (const Read& read : children())
        names << read.name;
    EXPECT_EQ(names, (QStringList{"Smartwatches", "Reloj", "Detectados sin registrar", "Cámara & flash"}));
}

// A header only names its section: a screen reader neither stops on it nor
// offers to select it, and hears the focus only on the current device.
TEST_F(DeviceListAccessibility, OnlyDevicesTakeTheFocusAndTheCurrentOneHasItWhileTheListHasIt)
{
    auto* shown = view->findChild<QListWidget*>(QStringLiteral("deviceList"));
    // A widget has the keyboard focus only while its window is active, so activation must be
    // awaited before focus is requested.
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    shown->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown->hasFocus(); }, waitMs));
    // Reads the first five children afresh on each call: heading, iPhone, heading, Reloj, heading.
    // The detected row at index 5 is left out.
    const auto painted = [&] {
        std::vector<std::string> focus;
        for (int i = 0; i < 5; ++i)
            focus.push_back(focusOf(list()->child(i)));
        return focus;
    };
    EXPECT_EQ(painted(),
              (std::vector<std::string>{"", "focusable selectable", "", "focusable focused selectable selected", ""}));

    // Losing the focus removes just the word "focused"; the current device remains selected and
    // focusable.
    shown->clearFocus();
    EXPECT_EQ(painted(),
              (std::vector<std::string>{"", "focusable selectable", "", "focusable selectable selected", ""}));
}

}  // namespace
