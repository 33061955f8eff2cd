/*
 * Runs one scenario for each control of the alerts screen: make the preference folder read-only,
 * click the control, and check that its note alone appears with the reason in red. A second view
 * built afterwards must show the same note, and a successful save of another setting must clear
 * it. The cases differ only in object names and in how the control is clicked.
 */
#include "Core/AppSettings.h"
#include "DesignSystem/Components/ToggleSwitch.h"
#include "DesignSystem/OC.h"
#include "Features/Alerts/AlertsView.h"
#include "Features/Alerts/ThresholdStepper.h"
#include "Features/Common/SaveFailureNote.h"
#include "Features/ViewTestSupport.h"
#include "Support/CaseName.h"
#include "Support/WriteLimits.h"

#include <QFile>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <ostream>

#include <sys/stat.h>

using namespace ViewTest;

// Every control of the alerts screen writes a preference at once; one whose
// write the preference file refuses says why beside it, as the settings
// screen does, until a later save writes the file.

namespace {

// The text depends on the Spanish locale that the fixture sets up.
const QString refused = QStringLiteral("No se pudo guardar: permiso denegado");

struct AlertControl {
    // Label for the test output; the two fields below are object names looked up in the view.
    const char* name;
    const char* control;  // the switch, or the stepper whose up button is clicked
    const char* note;
    bool stepper = false;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// AlertControl; without it a failing case would be printed as raw bytes.
void PrintTo(const AlertControl& control, std::ostream* out) { *out << control.name; }

class AlertsSaveNotes : public ::testing::TestWithParam<AlertControl> {
protected:
    AlertsSaveNotes() { OC::Motion::setAnimationsEnabled(false); }
    // Runs before env is destroyed and also after a failed ASSERT, so the folder is writable again
    // when its contents have to be removed. The animation setting is turned back on for whatever
    // runs next.
    ~AlertsSaveNotes() override
    {
        ::chmod(folder().constData(), 0700);
        OC::Motion::setAnimationsEnabled(true);
    }

    QByteArray folder() const { return QFile::encodeName(env.dir.path()); }

    static QWidget* control(const QWidget& view, const AlertControl& wanted)
    {
        return view.findChild<QWidget*>(QString::fromLatin1(wanted.control));
    }

    static void change(const QWidget& view, const AlertControl& wanted)
    {
        QWidget* target = control(view, wanted);
        // The cast is unchecked: the flag must be true only for cases whose control really is a
        // ThresholdStepper. The click goes to its up button, since the stepper as a whole is not
        // the button.
        if (wanted.stepper)
            target = static_cast<ThresholdStepper*>(target)->upButton();
        QTest::mouseClick(target, Qt::LeftButton);
    }

    static SaveFailureNote* note(const QWidget& view, const AlertControl& wanted)
    {
        return view.findChild<SaveFailureNote*>(QString::fromLatin1(wanted.note));
    }

    // The notes shown, by name.
    static QStringList shownNotes(const QWidget& view)
    {
        QStringList shown;
        // isHidden() looks at the note's own state. isVisible() would be false for every note in a
        // view that was never shown, such as the reopened one below.
        for (const auto* each : view.findChildren<SaveFailureNote*>())
            if (!each->isHidden())
                shown.append(each->objectName());
        return shown;
    }

    LocaleScope spanish;
    TestEnvironment env;
};

TEST_P(AlertsSaveNotes, ARefusedSaveSaysWhyBesideItsControlUntilASaveSucceeds)
{
    const AlertControl& wanted = GetParam();
    AlertsView view(env);
    view.show();
    ASSERT_NE(control(view, wanted), nullptr);
    ASSERT_NE(note(view, wanted), nullptr);
    EXPECT_TRUE(shownNotes(view).isEmpty());

    // The preference file's folder made read-only.
    ASSERT_EQ(::chmod(folder().constData(), 0555), 0);
    {
        // Permission bits do not stop a process running as root, so the click happens inside this
        // scope, which ends before the folder is opened up again.
        const UnprivilegedFileAccess unprivileged;
        change(view, wanted);
    }
    // Write access comes back before the checks: the note has to stay until something is saved,
    // and the save further down needs the folder writable.
    ASSERT_EQ(::chmod(folder().constData(), 0700), 0);
    SaveFailureNote* shown = note(view, wanted);
    // Comparing the full list also fails if a note of some other control appears.
    EXPECT_EQ(shownNotes(view), QStringList{QString::fromLatin1(wanted.note)}) << "only the control changed";
    EXPECT_EQ(shown->text(), refused);
    EXPECT_EQ(shown->textColor(), OC::Palette::red);
    EXPECT_TRUE(shown->parentWidget()->isAncestorOf(control(view, wanted))) << "beside its control";

    {
        // This view never saw the click, so its note must come from state kept in the environment
        // and not in the first view.
        AlertsView reopened(env);
        EXPECT_EQ(shownNotes(reopened), QStringList{QString::fromLatin1(wanted.note)})
            << "a screen made after the failed save shows it too";
    }

    // A save elsewhere writes the whole file, the change with it.
    env.appSettings.setRetentionDays(90);
    // Checked with no event processing in between: the notes must be gone by the time the setter
    // returns.
    EXPECT_TRUE(shownNotes(view).isEmpty());
}

// Thirteen cases: the general switch, eight rule switches and four thresholds. A rule with a
// threshold appears twice because its switch and its stepper have separate notes, as with
// ruleSaveError_lowBattery and thresholdSaveError_lowBattery.
INSTANTIATE_TEST_SUITE_P(
    Controls, AlertsSaveNotes,
    ::testing::Values(
        AlertControl{"notifications switch", "notificationsSwitch", "notificationsEnabledSaveError"},
        AlertControl{"fully charged switch", "ruleSwitch_fullyCharged", "ruleSaveError_fullyCharged"},
        AlertControl{"charging started switch", "ruleSwitch_chargingStarted", "ruleSaveError_chargingStarted"},
        AlertControl{"charging ended switch", "ruleSwitch_chargingEnded", "ruleSaveError_chargingEnded"},
        AlertControl{"low battery switch", "ruleSwitch_lowBattery", "ruleSaveError_lowBattery"},
        AlertControl{"disconnected switch", "ruleSwitch_disconnected", "ruleSaveError_disconnected"},
        AlertControl{"high power switch", "ruleSwitch_highPower", "ruleSaveError_highPower"},
        AlertControl{"high temperature switch", "ruleSwitch_highTemperature", "ruleSaveError_highTemperature"},
        AlertControl{"stale device switch", "ruleSwitch_staleDevice", "ruleSaveError_staleDevice"},
        AlertControl{"low battery threshold", "threshold_lowBattery", "thresholdSaveError_lowBattery", true},
        AlertControl{"high power threshold", "threshold_highPower", "thresholdSaveError_highPower", true},
        AlertControl{"high temperature threshold", "threshold_highTemperature", "thresholdSaveError_highTemperature",
                     true},
        AlertControl{"stale device threshold", "threshold_staleDevice", "thresholdSaveError_staleDevice", true}),
    CaseName());

}  // namespace
