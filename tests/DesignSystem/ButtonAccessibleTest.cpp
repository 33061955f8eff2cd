// The drawn buttons (pills, switches, a charger's port cells) as a screen
// reader uses them: each action it takes, press or toggle, must do what a
// click does, and the state it then reads must be the one on screen.
#include "DesignSystem/ColorScheme.h"
#include "DesignSystem/Components/ChargerIllustration.h"
#include "DesignSystem/Components/PillPicker.h"
#include "DesignSystem/Components/ToggleSwitch.h"
#include "Domain/Models/ChargerProfile.h"
#include "Support/AnimationsScope.h"
#include "Support/SchemeScope.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QHash>
#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// One way of using a button: the pointer's click or a screen reader's action.
struct Use {
    const char* name;
    QString action;  // empty for a plain click
};

// GoogleTest prints parameters through this, so a failure shows the name of the use and not raw
// bytes.
void PrintTo(const Use& use, std::ostream* out) { *out << use.name; }

// Shared by the three parameterized suites below, so pills, switches and port cells all go through
// the same three uses.
const Use uses[] = {
    {"Click", QString()},
    {"PressAction", QAccessibleActionInterface::pressAction()},
    {"ToggleAction", QAccessibleActionInterface::toggleAction()},
};

// Qt keeps ownership of the returned interface, so callers must not delete it.
QAccessibleInterface* accessible(QWidget* widget) { return QAccessible::queryAccessibleInterface(widget); }

// Uses `button` as `use` says; fails when its interface does not offer the action.
void apply(const Use& use, QAbstractButton* button)
{
    if (use.action.isEmpty()) {
        button->click();
        return;
    }
    QAccessibleActionInterface* actions = accessible(button)->actionInterface();
    ASSERT_NE(actions, nullptr);
    // A failed ASSERT returns from this helper only, which is why it is void; the calling test
    // carries on. The message lists the actions that were offered.
    ASSERT_TRUE(actions->actionNames().contains(use.action)) << actions->actionNames().join(u',').toStdString();
    actions->doAction(use.action);
}

// The tests refer to these by position: index 3 is "30 segundos", the last one.
const QStringList refreshLabels{QStringLiteral("2 segundos"), QStringLiteral("5 segundos"),
                                QStringLiteral("10 segundos"), QStringLiteral("30 segundos")};

// Finds a pill by its object name, so index 3 looks for "pill3"; the result is null when there is
// no such child.
QAbstractButton* pill(const PillPicker& picker, int index)
{
    return picker.findChild<QAbstractButton*>(QStringLiteral("pill%1").arg(index));
}

// Returns all the checked indices and not just the first, so comparing with {3} also fails when
// the old pill stayed checked.
QList<int> checkedPills(const PillPicker& picker)
{
    QList<int> checked;
    for (int i = 0; i < picker.labels().size(); ++i) {
        if (pill(picker, i)->isChecked())
            checked << i;
    }
    return checked;
}

// The same list as checkedPills(), but taken from the accessible state, so a test can tell a wrong
// widget from a wrong report.
QList<int> pillsReadAsChecked(const PillPicker& picker)
{
    QList<int> checked;
    for (int i = 0; i < picker.labels().size(); ++i) {
        if (accessible(pill(picker, i))->state().checked)
            checked << i;
    }
    return checked;
}

// How many pixels of the pill's own rectangle differ from its background
// (its most frequent colour): its label's strokes, dozens of them, or only
// a few of the track's rim when the label cannot be seen.
int labelPixels(PillPicker& picker, int index)
{
    // The picker is grabbed and not the pill, so that the track drawn behind the label is in the
    // picture too.
    const QImage image = picker.grab(pill(picker, index)->geometry()).toImage();
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    }
    // An area of 80 by 24 has 1920 pixels; if 1800 of them share the most frequent colour, 120 are
    // left as the label.
    const int background = *std::max_element(counts.cbegin(), counts.cend());
    return int(image.width() * image.height()) - background;
}

class PillByUse : public ::testing::TestWithParam<Use> {
protected:
    // Both scopes last for the whole test. Without animations, a picture grabbed right after an
    // action does not catch a transition halfway, and the fixed scheme gives the label check a
    // light track.
    const AnimationsScope still{false};
    const SchemeScope light{ColorScheme::light};
};

TEST_P(PillByUse, SelectsItsOptionReportsItAndLeavesOnlyItChecked)
{
    PillPicker picker(refreshLabels, 1);
    picker.show();
    // The spy is attached after construction, so it counts only what the action below causes.
    QSignalSpy activated(&picker, &PillPicker::activated);

    apply(GetParam(), pill(picker, 3));

    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.first().first().toInt(), 3);
    EXPECT_EQ(picker.currentIndex(), 3);
    EXPECT_EQ(checkedPills(picker), QList<int>{3});
    EXPECT_EQ(pillsReadAsChecked(picker), QList<int>{3});
}

// A toggle would normally turn a checked button off. Here it has to leave the pill checked and
// still report the choice once, exactly as a click does.
TEST_P(PillByUse, OnTheSelectedPillReportsItAgainAndKeepsItChecked)
{
    PillPicker picker(refreshLabels, 2);
    picker.show();
    QSignalSpy activated(&picker, &PillPicker::activated);

    apply(GetParam(), pill(picker, 2));

    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.first().first().toInt(), 2);
    EXPECT_EQ(checkedPills(picker), QList<int>{2});
    EXPECT_EQ(pillsReadAsChecked(picker), QList<int>{2});
}

TEST_P(PillByUse, WithNothingSelectedYetSelectsThePill)
{
    // An index of -1 starts the picker with no pill selected, so there is no old choice to clear.
    PillPicker picker(refreshLabels, -1);
    picker.show();
    QSignalSpy activated(&picker, &PillPicker::activated);

    apply(GetParam(), pill(picker, 0));

    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(picker.currentIndex(), 0);
    EXPECT_EQ(checkedPills(picker), QList<int>{0});
}

TEST_P(PillByUse, KeepsEveryLabelReadableAndNamed)
{
    PillPicker picker(refreshLabels, 0);
    // At its preferred size the picker has the room it asks for, so the labels are judged without
    // being squeezed.
    picker.resize(picker.sizeHint());
    picker.show();

    apply(GetParam(), pill(picker, 3));

    // Goes through all the pills, which includes index 0, just deselected, and index 3, just
    // selected: the two whose colours have to change.
    for (int i = 0; i < refreshLabels.size(); ++i) {
        SCOPED_TRACE(refreshLabels[i].toStdString());
        EXPECT_EQ(pill(picker, i)->text(), refreshLabels[i]);
        EXPECT_EQ(pill(picker, i)->accessibleName(), refreshLabels[i]);
        EXPECT_EQ(accessible(pill(picker, i))->text(QAccessible::Name), refreshLabels[i]);
        // White on the accent when chosen, grey on the track otherwise: never
        // white on the light track.
        EXPECT_GT(labelPixels(picker, i), 20);
    }
}

// The entry's name becomes part of the test name, so it may contain only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Uses, PillByUse, ::testing::ValuesIn(uses),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PillAccessible, IsARadioButtonOfferingPressAndToggle)
{
    const PillPicker picker(refreshLabels, 0);
    QAccessibleInterface* first = accessible(pill(picker, 0));
    EXPECT_EQ(first->role(), QAccessible::RadioButton);
    EXPECT_TRUE(first->state().checkable);
    EXPECT_TRUE(first->state().checked);
    EXPECT_FALSE(accessible(pill(picker, 1))->state().checked);
    const QStringList actions = first->actionInterface()->actionNames();
    EXPECT_TRUE(actions.contains(QAccessibleActionInterface::pressAction()));
    EXPECT_TRUE(actions.contains(QAccessibleActionInterface::toggleAction()));
}

// Each use is applied twice to the same switch, first turning it on and then off.
class SwitchByUse : public ::testing::TestWithParam<Use> {};

TEST_P(SwitchByUse, TurnsItOnAndOffAsAClickWithBothSignals)
{
    ToggleSwitch box;
    box.setAccessibleName(QStringLiteral("Notificaciones del sistema"));
    box.show();
    // Both signals are watched because they differ: setChecked() alone emits toggled but not
    // clicked, so an action that only set the state would pass one check and fail the other.
    QSignalSpy clicked(&box, &QAbstractButton::clicked);
    QSignalSpy toggled(&box, &QAbstractButton::toggled);

    apply(GetParam(), &box);
    EXPECT_TRUE(box.isChecked());
    EXPECT_TRUE(accessible(&box)->state().checked);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_TRUE(clicked.last().first().toBool());
    ASSERT_EQ(toggled.count(), 1);
    EXPECT_TRUE(toggled.last().first().toBool());

    apply(GetParam(), &box);
    EXPECT_FALSE(box.isChecked());
    EXPECT_FALSE(accessible(&box)->state().checked);
    // The spies keep counting across both uses, so 2 means one more signal since the first use.
    ASSERT_EQ(clicked.count(), 2);
    EXPECT_FALSE(clicked.last().first().toBool());
    EXPECT_EQ(toggled.count(), 2);
    EXPECT_EQ(accessible(&box)->text(QAccessible::Name), QStringLiteral("Notificaciones del sistema"));
}

INSTANTIATE_TEST_SUITE_P(Uses, SwitchByUse, ::testing::ValuesIn(uses),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SwitchAccessible, IsACheckBoxThatDoesNothingWhileDisabled)
{
    ToggleSwitch box;
    box.setEnabled(false);
    QSignalSpy clicked(&box, &QAbstractButton::clicked);
    QAccessibleInterface* read = accessible(&box);
    EXPECT_EQ(read->role(), QAccessible::CheckBox);
    EXPECT_TRUE(read->state().checkable);
    EXPECT_FALSE(read->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    // Both actions are sent although the button is disabled, since a caller can name an action
    // without asking for the list first. Neither may change the state or emit clicked.
    read->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    read->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(box.isChecked());
    EXPECT_EQ(clicked.count(), 0);
}

class PortCellByUse : public ::testing::TestWithParam<Use> {};

TEST_P(PortCellByUse, AsksForItsPortAndShowsOnlyTheSelectionItIsGiven)
{
    QStringList asked;
    ChargerIllustration::Inputs inputs;
    inputs.profile = ChargerProfile::ankerPrimeA2683();
    inputs.selectedPort = QStringLiteral("C1");
    // The callback refers to the list above, which is declared before the view and so outlives it.
    inputs.onSelect = [&asked](const QString& id) { asked << id; };
    ChargerIllustration view(inputs);
    view.resize(view.sizeHint());
    view.show();
    auto* c1 = view.findChild<QAbstractButton*>(QStringLiteral("portC1"));
    auto* c3 = view.findChild<QAbstractButton*>(QStringLiteral("portC3"));
    ASSERT_NE(c3, nullptr);
    EXPECT_EQ(accessible(c3)->role(), QAccessible::RadioButton);

    // Using a cell only hands its port id to onSelect. The selection shown comes from the inputs,
    // so it stays on C1 until setInputs() brings C3.
    apply(GetParam(), c3);
    EXPECT_EQ(asked, QStringList{QStringLiteral("C3")});
    // The caller has not chosen yet: the cells still show its selection.
    EXPECT_TRUE(c1->isChecked());
    EXPECT_FALSE(c3->isChecked());
    EXPECT_FALSE(accessible(c3)->state().checked);

    inputs.selectedPort = QStringLiteral("C3");
    // c1 and c3 are used again after this call, so the view has to keep its cell widgets when only
    // the selection changes.
    view.setInputs(inputs);
    EXPECT_FALSE(accessible(c1)->state().checked);
    EXPECT_TRUE(accessible(c3)->state().checked);
    EXPECT_EQ(accessible(c3)->text(QAccessible::Name), QStringLiteral("Puerto C3 USB-C"));
}

INSTANTIATE_TEST_SUITE_P(Uses, PortCellByUse, ::testing::ValuesIn(uses),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
