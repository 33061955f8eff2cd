/*
 * Drives a SidebarView with clicks, selection changes and grabbed pixels, and checks which row is
 * highlighted, how the highlight gets there and what shows when reads fail. Clicks and code meet
 * in the selection held by the environment: a row click writes it, and setting it directly moves
 * the highlight too. The animation switch is global, so the tests that depend on it set it before
 * they build the sidebar. The last test uses a store of its own that refuses reads until it
 * recovers.
 */
#include "Features/Shell/SidebarView.h"
#include "DesignSystem/Components/StatusDot.h"
#include "DesignSystem/OC.h"
#include "Features/Shell/ChargerCardButton.h"
#include "Features/Shell/SidebarRow.h"
#include "Features/Support/FailingReads.h"
#include "Features/ViewTestSupport.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QVariantAnimation>

using namespace ViewTest;

namespace {

class SidebarViewTest : public ::testing::Test {
protected:
    // The switch outlives a test, so it is put back here, which also happens when an ASSERT has
    // ended the test body early.
    ~SidebarViewTest() override { OC::Motion::setAnimationsEnabled(false); }

    // The colour the sidebar shows `below` pixels under the bottom of a row.
    static QColor under(SidebarView& sidebar, SidebarItem item, int below)
    {
        // The geometry is relative to the row's parent and the pixel is looked up in a grab of the
        // sidebar, so the two must share an origin and a scale.
        const QRect row = sidebar.row(item)->geometry();
        // QRect::bottom() is the last line inside the row, so `below` 1 is the first one outside:
        // a row at y 100 with height 40 has its bottom at 139, and `below` 3 reads y 142.
        return sidebar.grab().toImage().pixelColor(row.center().x(), row.bottom() + below);
    }

    TestEnvironment env;
};

TEST_F(SidebarViewTest, AClickedRowTakesTheHighlightWithTheStandardMotion)
{
    OC::Motion::setAnimationsEnabled(true);
    SidebarView sidebar(env);
    sidebar.resize(SidebarView::fixedWidth, 700);
    sidebar.show();
    SidebarRow* dashboard = sidebar.row(SidebarItem::dashboard);
    SidebarRow* devices = sidebar.row(SidebarItem::devices);
    EXPECT_EQ(dashboard->highlight(), 1.0);
    EXPECT_EQ(devices->highlight(), 0.0);

    // click() delivers its signal before it returns and no event loop runs until qWaitFor, so the
    // animation cannot finish between the click and the checks that follow.
    devices->click();
    EXPECT_EQ(env.selection(), SidebarItem::devices);
    EXPECT_TRUE(devices->isSelected());
    EXPECT_LT(devices->highlight(), 1.0);
    EXPECT_GT(dashboard->highlight(), 0.0);
    for (const SidebarRow* row : {devices, dashboard}) {
        // Looked up in the object tree, so the animation has to be a child of its row.
        const auto* motion = row->findChild<QVariantAnimation*>();
        ASSERT_NE(motion, nullptr);
        EXPECT_EQ(motion->duration(), OC::Motion::standard.durationMs);
        EXPECT_EQ(motion->easingCurve().type(), OC::Motion::standard.curve);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return devices->highlight() == 1.0 && dashboard->highlight() == 0.0; }, 5000));
}

TEST_F(SidebarViewTest, TheCardAndOtherWaysInMoveTheHighlightAtOnce)
{
    // With animations on, a highlight of 1.0 right after the change shows that these ways in skip
    // the motion by themselves, not because of the switch.
    OC::Motion::setAnimationsEnabled(true);
    env.addCharger(QStringLiteral("Escritorio"), ChargerProfile::ankerPrimeA2683().id);
    SidebarView sidebar(env);
    sidebar.resize(SidebarView::fixedWidth, 700);
    sidebar.show();
    sidebar.chargerCard()->click();
    EXPECT_EQ(sidebar.row(SidebarItem::chargers)->highlight(), 1.0);
    EXPECT_EQ(sidebar.row(SidebarItem::dashboard)->highlight(), 0.0);
    env.setSelection(SidebarItem::alerts);
    EXPECT_EQ(sidebar.row(SidebarItem::alerts)->highlight(), 1.0);
    EXPECT_EQ(sidebar.row(SidebarItem::chargers)->highlight(), 0.0);
}

TEST_F(SidebarViewTest, TheSelectedRowCastsAnAccentShadowBelowItsFill)
{
    // With animations off, a grab straight after a click shows the final state.
    OC::Motion::setAnimationsEnabled(false);
    SidebarView sidebar(env);
    sidebar.resize(SidebarView::fixedWidth, 700);
    sidebar.show();
    const QColor background = OC::Palette::sidebar.color();
    // Under an unselected row lies the bare sidebar.
    EXPECT_EQ(under(sidebar, SidebarItem::history, 3), background);
    // Offset 3 falls inside the shadow and offset 16 past its end, so both depend on the blur and
    // on the space under a row.
    const QColor shadow = under(sidebar, SidebarItem::dashboard, 3);
    EXPECT_NE(shadow, background);
    // Tinted towards the accent: bluer than the sidebar, never darker grey.
    EXPECT_GT(shadow.blue() - shadow.red(), background.blue() - background.red());
    // It fades out within the blur.
    EXPECT_EQ(under(sidebar, SidebarItem::dashboard, 16), background);

    sidebar.row(SidebarItem::history)->click();
    EXPECT_EQ(under(sidebar, SidebarItem::dashboard, 3), background);
    EXPECT_NE(under(sidebar, SidebarItem::history, 3), background);
}

TEST_F(SidebarViewTest, AnUnreadCountShowsNoBadgeAndTheCardSaysWhyUntilTheStoreCanBeRead)
{
    FailingReads store;
    store.env.addCharger(QStringLiteral("Escritorio"), ChargerProfile::ankerPrimeA2683().id);
    store.env.addAlert(AlertKind::highTemperature);
    // The charger and the alert are stored first, and reads fail from here on, so the sidebar is
    // built on a store that holds data it cannot get at.
    store.faults.failReads(true);
    const QString note = QStringLiteral("No se pudo leer: ") + store.refusal();
    SidebarView sidebar(store.env);
    sidebar.resize(SidebarView::fixedWidth, 700);
    sidebar.show();

    SidebarRow* alerts = sidebar.row(SidebarItem::alerts);
    EXPECT_TRUE(alerts->badge()->isHidden()) << alerts->badge()->text().toStdString();
    EXPECT_EQ(alerts->accessibleDescription(), note);
    EXPECT_TRUE(alerts->toolTip().contains(QStringLiteral("No se pudo leer: "))) << alerts->toolTip().toStdString();
    // This pointer and the one to the alerts row are used again after the recovery, so the sidebar
    // must update these widgets and not replace them.
    ChargerCardButton* card = sidebar.chargerCard();
    EXPECT_FALSE(card->isHidden());
    EXPECT_EQ(card->card().caption, note);
    EXPECT_EQ(card->accessibleDescription(), note);
    EXPECT_TRUE(card->findChild<StatusDot*>()->isHidden()) << "nothing is known of its ports";

    // The new figures arrive through the event loop with no click; the badge and the card are
    // waited for apart, so neither has to be first.
    store.recover();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts->badge()->isHidden(); }, 1000));
    EXPECT_EQ(alerts->badge()->text(), QStringLiteral("1"));
    EXPECT_EQ(alerts->accessibleDescription(), QString());
    EXPECT_EQ(alerts->toolTip(), QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->card().name == QStringLiteral("Escritorio"); }, 1000));
    EXPECT_EQ(card->card().caption, QStringLiteral("200 W · 6 puertos"));
    EXPECT_FALSE(card->findChild<StatusDot*>()->isHidden());
}

}  // namespace
