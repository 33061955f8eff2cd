/*
 * Makes saving the preferences fail while a charger is being chosen and checks that the screen
 * explains it. Each row supplies a screen and a way of choosing on it. The test opens the screen,
 * takes write permission away from the environment's folder, makes the choice and waits for the
 * note. A later save of another setting, with the permission back, must take the note away. The
 * folder's mode is shared state: it is restored in the test and again in the fixture's destructor.
 */
#include "Core/AppSettings.h"
#include "DesignSystem/OC.h"
#include "Features/Chargers/ChargersView.h"
#include "Features/Common/SaveFailureNote.h"
#include "Features/Dashboard/DashboardView.h"
#include "Features/ViewTestSupport.h"
#include "Support/CaseName.h"
#include "Support/WriteLimits.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

#include <sys/stat.h>

using namespace ViewTest;

// The charger shown is a preference: a screen that chooses it says why
// when its save is refused, as the settings screen does, until a later
// save writes the file.

namespace {

// The object name by which the note is looked up on both screens.
const QString noteName = QStringLiteral("selectedChargerIDSaveError");

struct ChargerChoice {
    const char* name;
    std::function<std::unique_ptr<QWidget>(TestEnvironment&)> screen;
    std::function<void(QWidget&)> choose;
};

void PrintTo(const ChargerChoice& choice, std::ostream* out) { *out << choice.name; }

// Returns void because the ASSERT macros need it. A failed assertion here leaves this function but
// not the calling test.
void pickSecond(QWidget& screen)
{
    auto* picker = screen.findChild<QComboBox*>(QStringLiteral("chargerPicker"));
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->count(), 2);
    // Picks whichever entry is not current, so the choice is a real change whether the screen
    // opened on entry 0 or 1.
    const int other = picker->currentIndex() == 1 ? 0 : 1;
    picker->setCurrentIndex(other);
    // QComboBox sends activated for a user's choice and not for setCurrentIndex, so the signal is
    // sent by hand to act as the user would.
    emit picker->activated(other);
}

// Gives the table a plain function per screen type, returning the screen as a QWidget.
template <typename Screen>
std::unique_ptr<QWidget> make(TestEnvironment& env)
{
    return std::make_unique<Screen>(env);
}

class ChargerChoiceSaveNote : public ::testing::TestWithParam<ChargerChoice> {
protected:
    // Two chargers, because the picker offers a choice only between several and pickSecond expects
    // exactly two entries.
    ChargerChoiceSaveNote()
    {
        OC::Motion::setAnimationsEnabled(false);
        env.addCharger(QStringLiteral("Escritorio"), QStringLiteral("anker.a2683"));
        env.addCharger(QStringLiteral("Viaje"), QStringLiteral("anker.a2683"));
    }
    // Restores the folder's mode even when an assertion ended the test while it was read-only;
    // otherwise the temporary folder could not be emptied.
    ~ChargerChoiceSaveNote() override
    {
        ::chmod(folder().constData(), 0700);
        OC::Motion::setAnimationsEnabled(true);
    }

    QByteArray folder() const { return QFile::encodeName(env.dir.path()); }

    // The note's text while one is shown; the screen may rebuild the part
    // holding it, so it is found anew each time.
    static std::optional<QString> shownNote(const QWidget& screen)
    {
        const auto* note = screen.findChild<SaveFailureNote*>(noteName);
        return note && !note->isHidden() ? std::optional(note->text()) : std::nullopt;
    }

    // processEvents alone can leave objects passed to deleteLater alive, where findChild would
    // still find an old note. Sending the DeferredDelete events removes them.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    LocaleScope spanish;
    TestEnvironment env;
};

TEST_P(ChargerChoiceSaveNote, ARefusedSaveOfTheChoiceSaysWhyUntilASaveSucceeds)
{
    std::unique_ptr<QWidget> screen = GetParam().screen(env);
    screen->show();
    settle();
    EXPECT_EQ(shownNote(*screen), std::nullopt);
    const auto before = env.appSettings.selectedChargerID();

    // Without write permission on the folder no file can be created or replaced in it, which is
    // what makes the save fail.
    ASSERT_EQ(::chmod(folder().constData(), 0555), 0);
    {
        // Mode bits do not bind root. The guard covers just the choice and is gone before the
        // folder's mode is put back.
        const UnprivilegedFileAccess unprivileged;
        GetParam().choose(*screen);
    }
    ASSERT_EQ(::chmod(folder().constData(), 0700), 0);
    // A refused save does not undo the choice in memory. This also proves that the choice took
    // effect, so the note is not being tested on nothing.
    ASSERT_NE(env.appSettings.selectedChargerID(), before) << "the choice holds for the session";
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownNote(*screen).has_value(); }, 2000));
    EXPECT_EQ(shownNote(*screen), QStringLiteral("No se pudo guardar: permiso denegado"));

    // A save elsewhere writes the whole file, the choice with it.
    env.appSettings.setRetentionDays(90);
    settle();
    EXPECT_EQ(shownNote(*screen), std::nullopt);
}

// The third row starts from the same two chargers and adds another, which is selected at once and
// so also writes the preference.
INSTANTIATE_TEST_SUITE_P(Screens, ChargerChoiceSaveNote,
                         ::testing::Values(ChargerChoice{"dashboard picker", &make<DashboardView>, &pickSecond},
                                           ChargerChoice{"chargers picker", &make<ChargersView>, &pickSecond},
                                           ChargerChoice{"chargers adding a charger", &make<ChargersView>,
                                                         [](QWidget& screen) {
                                                             // The menu's action is triggered directly, without
                                                             // opening the menu.
                                                             auto* add = screen.findChild<QAction*>(
                                                                 QStringLiteral("addAnker"));
                                                             ASSERT_NE(add, nullptr);
                                                             add->trigger();
                                                         }}),
                         CaseName());

}  // namespace
