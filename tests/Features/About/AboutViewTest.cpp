/*
 * Builds the about view over a test environment and reads it back through object names: the chips,
 * the source rows with their status dots, and the principle cards with the closing note. Most
 * cases pass in a fixed machine description so the texts do not depend on the host. The source
 * dots start from the monitor's provider statuses, so that case ticks the environment before it
 * builds the view and again after changing the provider.
 */
#include "Features/About/AboutView.h"
#include "Core/MonitoringService.h"
#include "DesignSystem/Components/Chip.h"
#include "DesignSystem/Components/StatusDot.h"
#include "DesignSystem/OC.h"
#include "Features/ViewTestSupport.h"

#include <QLabel>
#include <QSysInfo>
#include <QTest>

#include <gtest/gtest.h>

using namespace ViewTest;

namespace {

class AboutViewTest : public ::testing::Test {
protected:
    AboutViewTest() { OC::Motion::setAnimationsEnabled(false); }

    static QString chipText(const QWidget& view, const char* name)
    {
        // A missing chip gives a marker text, so the comparison fails with a readable message
        // instead of a null dereference.
        const auto* chip = view.findChild<Chip*>(QString::fromLatin1(name));
        return chip ? chip->text() : QStringLiteral("<none>");
    }

    static QStringList sourceNames(const QWidget& view)
    {
        // Keeps a label only if its grandparent widget has an object name. The names come in the
        // order findChildren returns them, which the test compares with the order of the provider
        // statuses.
        QStringList names;
        for (const QLabel* label : view.findChildren<QLabel*>(QStringLiteral("sourceName")))
            if (!label->parentWidget()->parentWidget()->objectName().isEmpty())
                names.append(label->text());
        return names;
    }

    // Declared before env so the Spanish locale is in force while the environment is built and
    // until it is gone; the expected texts are Spanish.
    LocaleScope spanish;
    TestEnvironment env;
};

TEST_F(AboutViewTest, ChipsShowVersionSystemAndModel)
{
    AboutView view(env, {QStringLiteral("Debian GNU/Linux 12 (bookworm)"), QStringLiteral("ThinkPad X1 Carbon"),
                         QStringLiteral("1.2"), QStringLiteral("45")});
    const auto* version = view.findChild<Chip*>(QStringLiteral("versionChip"));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->text(), QStringLiteral("Versión 1.2 (45)"));
    EXPECT_TRUE(version->isHighlighted());
    EXPECT_EQ(chipText(view, "systemChip"), QStringLiteral("Debian GNU/Linux 12 (bookworm)"));
    EXPECT_FALSE(view.findChild<Chip*>(QStringLiteral("systemChip"))->isHighlighted());
    EXPECT_EQ(chipText(view, "modelChip"), QStringLiteral("ThinkPad X1 Carbon"));
}

TEST_F(AboutViewTest, WithoutAModelOnlyTwoChips)
{
    AboutView view(env, {QStringLiteral("Fedora Linux 40"), std::nullopt, std::nullopt, std::nullopt});
    EXPECT_EQ(chipText(view, "versionChip"), QStringLiteral("Versión — (—)"));
    EXPECT_EQ(view.findChild<Chip*>(QStringLiteral("modelChip")), nullptr);
    // Counting every chip also catches a model chip that was left in under another name.
    EXPECT_EQ(view.findChildren<Chip*>().size(), 2);
}

TEST_F(AboutViewTest, TheRunningMachineIsDescribedByTheSystem)
{
    // The host decides this text, so it is compared with what QSysInfo reports and not with a
    // literal.
    const auto machine = AboutView::Machine::current();
    EXPECT_EQ(machine.systemName, QSysInfo::prettyProductName());
    AboutView view(env);
    EXPECT_EQ(chipText(view, "systemChip"), QSysInfo::prettyProductName());
}

TEST_F(AboutViewTest, SourceDotsFollowProviderAvailability)
{
    // The tick must follow this change and precede the view, so that the statuses read below
    // already carry it.
    env.mac->setUnavailable(QStringLiteral("Sin batería"));
    ASSERT_TRUE(env.tick());
    AboutView view(env, {QStringLiteral("Linux"), std::nullopt, std::nullopt, std::nullopt});
    view.show();
    const auto statuses = env.monitor().providerStatuses();
    ASSERT_FALSE(statuses.isEmpty());
    // Looks the row up afresh on each call, so the wait further down never holds a pointer to a
    // dot the view may have replaced.
    auto dotOf = [&](const QString& id) {
        const auto* row = view.findChild<QWidget*>(QStringLiteral("source_") + id);
        return row ? row->findChild<StatusDot*>() : nullptr;
    };
    ASSERT_NE(dotOf(QStringLiteral("mac.battery")), nullptr);
    EXPECT_EQ(dotOf(QStringLiteral("mac.battery"))->color(), OC::Palette::gray);
    EXPECT_EQ(dotOf(QStringLiteral("usb.devices"))->color(), OC::Palette::green);
    QStringList expected;
    for (const ProviderStatus& status : statuses)
        expected.append(status.name);
    EXPECT_EQ(sourceNames(view), expected);

    // Empty readings still count as available: the dot has to go from gray to green.
    env.mac->setReadings({});
    ASSERT_TRUE(env.tick());
    // Runs the event loop until the open view has followed the tick, for two seconds at most; a
    // missing dot just means another try.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const StatusDot* dot = dotOf(QStringLiteral("mac.battery"));
            return dot && dot->color() == OC::Palette::green;
        },
        2000));
}

TEST_F(AboutViewTest, PrinciplesAreEquallyTallAndTheNoteComesLast)
{
    AboutView view(env, {QStringLiteral("Linux"), std::nullopt, std::nullopt, std::nullopt});
    view.resize(760, 1400);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const auto cards = view.findChildren<QWidget*>(QStringLiteral("principleCard"));
    ASSERT_EQ(cards.size(), 3);
    EXPECT_EQ(cards[0]->height(), cards[1]->height());
    EXPECT_EQ(cards[1]->height(), cards[2]->height());

    const auto* note = view.findChild<QLabel*>(QStringLiteral("trademarkNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), QStringLiteral("Anker y Apple son marcas de sus respectivos propietarios; esta aplicación "
                                           "no está afiliada a ellas."));
    const QWidget* column = note->parentWidget();
    // Geometry is relative to the parent, so only the note's direct siblings are comparable with
    // it. QRect::bottom() is top + height - 1: a sibling at 100 that is 50 tall ends at 149, and a
    // note starting right under it at 150 passes.
    int lowest = 0;
    for (const QWidget* sibling : column->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (sibling != note && sibling->isVisible())
            lowest = std::max(lowest, sibling->geometry().bottom());
    EXPECT_GT(note->geometry().top(), lowest);
}

}  // namespace
