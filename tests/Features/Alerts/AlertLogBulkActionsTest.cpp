/*
 * Checks that marking all alerts read, or clearing the log, reaches the sidebar badge, the tray
 * panel line, the log and the store through a single change signal. The fixture saves its events
 * first, then opens both windows on the same environment. Each test clicks a button, lets pending
 * events run, and compares all the places that show the log. The helpers find widgets by name at
 * every call, so they keep working if a widget is replaced.
 */
#include "DesignSystem/OC.h"
#include "Features/Alerts/AlertLogModel.h"
#include "Features/Alerts/AlertsView.h"
#include "Features/MenuBar/MenuBarView.h"
#include "Features/Shell/RootView.h"
#include "Features/Shell/SidebarRow.h"
#include "Features/Shell/SidebarView.h"
#include "Features/ViewTestSupport.h"

#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace ViewTest;

namespace {

// Counts the widgets added to one parent: a log that rebuilt itself would add some.
class ChildCounter final : public QObject {
public:
    // The parent learns of this object while the base constructor runs, before the filter is
    // installed, so the counter does not count itself. Only direct children of the watched object
    // are seen.
    explicit ChildCounter(QObject* watched) : QObject(watched) { watched->installEventFilter(this); }
    int added = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded)
            ++added;
        // False passes the event on, so watching does not alter how the parent behaves.
        return false;
    }
};

// The main window on the alerts section and the tray panel open, over a
// store file holding a log of 2,000 events, every other one unread.
class AlertLogBulkActionsTest : public ::testing::Test {
protected:
    static constexpr int events = 2000;

    AlertLogBulkActionsTest()
    {
        OC::Motion::setAnimationsEnabled(false);
        StoreContext& context = env.mainContext();
        for (int i = 0; i < events; ++i) {
            // Events are a minute apart, and only the last and newest, i = 1999, is of the low
            // battery kind; that tells the tests which event comes first in the list and in the
            // panel.
            auto event = std::make_shared<AlertEventRecord>(
                AlertTrigger{i == events - 1 ? AlertKind::lowBattery : AlertKind::highPower, QStringLiteral("usb.1"),
                             QStringLiteral("iPhone"), QStringLiteral("Mensaje"),
                             timestampFromMSecs(1'700'000'000'000 + i * 60'000LL)});
            // Even indexes are read and odd ones unread: 1000 unread of 2000, the newest among
            // them.
            event->setIsRead(i % 2 == 0);
            context.insert(event);
        }
        // Saved before the views exist, so a later hasChanges() speaks only for what the buttons
        // did.
        context.save();
        env.setSelection(SidebarItem::alerts);
        root = std::make_unique<RootView>(env);
        root->resize(1240, 800);
        root->show();
        panel = std::make_unique<MenuBarView>(env);
        panel->popUp(QRect(0, 0, 24, 24));
        settle();
    }

    static void settle()
    {
        // Outside a running event loop processEvents() leaves deleteLater() requests waiting, so
        // they are sent explicitly; otherwise widgets due for deletion would still be found.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QWidget* log() const { return root->findChild<QWidget*>(QStringLiteral("alertLogContent")); }
    QPushButton* logButton(const char* name) const
    {
        return log() ? log()->findChild<QPushButton*>(QString::fromLatin1(name)) : nullptr;
    }
    QLabel* badge() const { return root->sidebar().row(SidebarItem::alerts)->badge(); }
    QString countText() const
    {
        const auto* title = log() ? log()->findChild<QWidget*>(QStringLiteral("alertLogTitle")) : nullptr;
        const auto* detail = title ? title->findChild<QLabel*>(QStringLiteral("detail")) : nullptr;
        return detail ? detail->text() : QStringLiteral("<no count>");
    }
    // Reads the rows through the list's model. A hidden list counts as having no rows, whatever
    // its model still holds.
    QList<AlertRowContent> rows() const
    {
        QList<AlertRowContent> result;
        const auto* list = log() ? log()->findChild<QListView*>(QStringLiteral("alertRows")) : nullptr;
        if (!list || list->isHidden())
            return result;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            result.append(AlertLogModel::contentOf(list->model()->index(row, 0)));
        return result;
    }
    // Gives nullopt when the panel has no unread line at all, which differs from a line with empty
    // text.
    std::optional<QString> panelLine() const
    {
        const auto& line = panel->content().unread;
        return line ? std::optional(line->text) : std::nullopt;
    }

    LocaleScope spanish;
    // Members are destroyed in reverse order: the two windows go before the environment they use,
    // and the environment before the folder that holds its store file.
    QTemporaryDir dir;
    TestEnvironment env{StoreContainer::open(dir.filePath(QStringLiteral("Ohmcrest.store")))};
    std::unique_ptr<RootView> root;
    std::unique_ptr<MenuBarView> panel;
};

TEST_F(AlertLogBulkActionsTest, MarkingAllReadUpdatesEveryScreenFromOneChange)
{
    ASSERT_FALSE(badge()->isHidden());
    ASSERT_EQ(badge()->text(), QStringLiteral("1000"));
    ASSERT_EQ(panelLine(), QStringLiteral("1000 alerta(s) sin leer · ") + title(AlertKind::lowBattery));
    // The list stops at 200 rows, while the badge and the count text cover the whole log.
    ASSERT_EQ(rows().size(), 200);
    EXPECT_EQ(rows().first().kind, AlertKind::lowBattery);
    EXPECT_EQ(countText(), QStringLiteral("2000 eventos"));
    // Spy and counter are set up after the windows have settled, so they see only what the click
    // causes.
    QSignalSpy changes(&env.mainContext(), &StoreContext::changed);
    ChildCounter rebuilds(root->findChild<QWidget*>(QStringLiteral("alertLog")));

    logButton("markAllReadButton")->click();
    settle();
    // One signal for 1000 changed events, not one for each.
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(rebuilds.added, 0);  // the rows change in place
    EXPECT_TRUE(badge()->isHidden());
    EXPECT_EQ(panelLine(), std::nullopt);
    const auto shown = rows();
    ASSERT_EQ(shown.size(), 200);
    EXPECT_TRUE(std::none_of(shown.cbegin(), shown.cend(), [](const AlertRowContent& row) { return row.unread; }));
    EXPECT_EQ(countText(), QStringLiteral("2000 eventos"));
    EXPECT_FALSE(logButton("markAllReadButton")->isEnabled());
    EXPECT_TRUE(logButton("clearLogButton")->isEnabled());
    EXPECT_FALSE(env.mainContext().hasChanges());  // saved
    // Asks the store itself, because the 200 rows shown say nothing about the other 1800 events.
    EXPECT_EQ(env.mainContext().fetchCount<AlertEventRecord>(AlertEventPredicate::unread()), 0);
}

TEST_F(AlertLogBulkActionsTest, EmptyingTheLogUpdatesEveryScreenFromOneChange)
{
    logButton("clearLogButton")->click();
    // The first click deletes nothing and returns with the dialog open, which lets the test press
    // the confirm button itself.
    QMessageBox* dialog = root->findChild<AlertsView*>()->clearConfirmation();
    ASSERT_NE(dialog, nullptr);
    // The panel closes as the dialog opens, as a popup does; opened again, it follows the store by itself.
    panel->popUp(QRect(0, 0, 24, 24));
    settle();
    // The unread line is still there, so opening the dialog has left the log alone.
    ASSERT_TRUE(panelLine());
    QSignalSpy changes(&env.mainContext(), &StoreContext::changed);
    ChildCounter rebuilds(root->findChild<QWidget*>(QStringLiteral("alertLog")));

    dialog->findChild<QPushButton*>(QStringLiteral("confirmClearButton"))->click();
    settle();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(rebuilds.added, 0);  // the rows change in place
    EXPECT_TRUE(badge()->isHidden());
    EXPECT_EQ(panelLine(), std::nullopt);
    EXPECT_TRUE(rows().isEmpty());
    ASSERT_NE(log()->findChild<QWidget*>(QStringLiteral("EmptyStateView")), nullptr);
    EXPECT_FALSE(log()->findChild<QWidget*>(QStringLiteral("EmptyStateView"))->isHidden());
    EXPECT_EQ(countText(), QStringLiteral("0 eventos"));
    EXPECT_FALSE(logButton("clearLogButton")->isEnabled());
    EXPECT_FALSE(env.mainContext().hasChanges());
    // Counts without a predicate, so read events must be gone as well as unread ones.
    EXPECT_EQ(env.mainContext().fetchCount<AlertEventRecord>(), 0);
}

}  // namespace
