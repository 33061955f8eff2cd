/*
 * Tests the charger drawing from its pure rules up to the live widget. The table tests and plain
 * checks call static functions for scale, body, glow, names, totals and the top face, which need
 * no widget. The layout tests read unscaled rectangles keyed by port id, so their numbers are in
 * the drawing's natural units. The last tests build a view from Inputs, resize it to its size
 * hint, show it and find its cells by the object name "port" plus the id. Replacing the inputs can
 * change a cell's widget type, so cells are looked up again after setInputs.
 */
#include "DesignSystem/Components/ChargerIllustration.h"
#include "DesignSystem/OC.h"
#include "Support/CaseName.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QTest>

#include <limits>

namespace {

using Body = ChargerIllustration::Body;

// Builds a profile from a list of port types and watts, without ids. The ids come out of
// portsFrom, counted per type in list order: two USB-C ports and a USB-A one become C1, C2 and A1,
// the keys the layout tests look up.
ChargerProfile genericProfile(double watts, ChargerStyle form, const QList<std::pair<PortType, double>>& ports)
{
    GenericChargerSpec spec;
    spec.totalMaxWatts = watts;
    spec.ports = GenericChargerSpec::portsFrom(ports);
    spec.form = form;
    return ChargerProfile::generic(spec);
}

// One row of the scale table. An empty maxWidth means no limit, so the requested scale comes back
// as it is.
struct ScaleCase {
    double natural;
    double scale;
    std::optional<double> maxWidth;
    double expected;
};

class IllustrationScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(IllustrationScale, FitsTheMaximumWidthButNeverExceedsTheScale)
{
    const ScaleCase& c = GetParam();
    // The result is the smaller of the requested scale and maxWidth / natural. At 600 wide within
    // 420 that is 420 / 600 = 0.7; at 300 within 380 the quotient is about 1.27, so the requested
    // 1.15 stands. A natural width of zero or less gives no usable quotient and leaves the scale
    // alone.
    EXPECT_DOUBLE_EQ(ChargerIllustration::scaleFactor(c.natural, c.scale, c.maxWidth), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, IllustrationScale,
                         ::testing::Values(ScaleCase{600, 1, 420.0, 0.7}, ScaleCase{300, 1, 420.0, 1},
                                           ScaleCase{300, 1.15, 380.0, 1.15}, ScaleCase{0, 1.15, 380.0, 1.15},
                                           ScaleCase{-5, 1, 420.0, 1}, ScaleCase{600, 1.15, std::nullopt, 1.15},
                                           ScaleCase{760, 1.15, 380.0, 0.5}),
                         [](const auto& info) {
                             const ScaleCase& c = info.param;
                             // GoogleTest wants case names that are unique and made of plain
                             // identifier characters. All three inputs go into the text because
                             // single values repeat between rows, such as the natural widths 300
                             // and 600.
                             return caseIdentifier(
                                 QStringLiteral("%1 px at %2 within %3")
                                     .arg(c.natural)
                                     .arg(c.scale)
                                     .arg(c.maxWidth ? QString::number(*c.maxWidth) : QStringLiteral("any width"))
                                     .toStdString());
                         });

TEST(ChargerIllustration, PicksTheBodyByStyleAndId)
{
    ChargerProfile anker = ChargerProfile::ankerPrimeA2683();
    EXPECT_EQ(ChargerIllustration::body(anker), Body::anker);
    // The id alone decides, whatever the ports.
    anker.ports = GenericChargerSpec::portsFrom({{PortType::usbC, 30}});
    EXPECT_EQ(ChargerIllustration::body(anker), Body::anker);
    // The generic profiles here have one USB-C port each, so the body follows the form they were
    // given and not the kinds of port.
    EXPECT_EQ(ChargerIllustration::body(genericProfile(65, ChargerStyle::desk, {{PortType::usbC, 65}})), Body::desk);
    EXPECT_EQ(ChargerIllustration::body(genericProfile(30, ChargerStyle::wall, {{PortType::usbC, 30}})), Body::wall);
    EXPECT_EQ(ChargerIllustration::body(ChargerProfile::appleUSBC(35, 2)), Body::apple);
}

TEST(ChargerIllustration, GlowFollowsTheLitPorts)
{
    // With nothing lit the colour is fully transparent, so it is resolved for a scheme and judged
    // by its alpha alone. Otherwise one powered port is enough for green, even beside an active
    // one, and active ports without power give electric.
    EXPECT_EQ(ChargerIllustration::glowColor({}, {}).resolve(ColorScheme::light).alpha(), 0);
    EXPECT_EQ(ChargerIllustration::glowColor({QStringLiteral("C1")}, {}), OC::Palette::electric.withAlpha(0.25));
    EXPECT_EQ(ChargerIllustration::glowColor({QStringLiteral("C1")}, {QStringLiteral("A1")}),
              OC::Palette::green.withAlpha(0.25));
    EXPECT_EQ(ChargerIllustration::glowColor({}, {QStringLiteral("A1")}), OC::Palette::green.withAlpha(0.25));
}

struct NameCase {
    // The powered flag outranks lit in the spoken name: a port with both set is read as charging,
    // one that is only lit as having a device assigned, and one with neither by id and type alone.
    PortSpec port;
    bool powered;
    bool lit;
    const char* expected;
};

class PortNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(PortNames, SayTypeAndState)
{
    const NameCase& c = GetParam();
    EXPECT_EQ(ChargerIllustration::portAccessibleName(c.port, c.powered, c.lit), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Table, PortNames,
    ::testing::Values(NameCase{{QStringLiteral("C2"), PortType::usbC, 100}, true, true, "Puerto C2 USB-C, cargando"},
                      NameCase{{QStringLiteral("A1"), PortType::usbA, 22.5},
                               false,
                               true,
                               "Puerto A1 USB-A, con dispositivo asignado"},
                      NameCase{{QStringLiteral("C1"), PortType::usbC, 65}, false, false, "Puerto C1 USB-C"}),
    [](const auto& info) { return caseIdentifier(info.param.expected); });

TEST(ChargerIllustration, TotalsAreWholeWatts)
{
    EXPECT_EQ(ChargerIllustration::totalText(65), QStringLiteral("65 W"));
    // Watts are cut down and not rounded, so 65.9 shows 65 and 0.4 shows 0. Infinity and 1e30 fit
    // no integer type the text could be made from, so a dash stands in for the number.
    EXPECT_EQ(ChargerIllustration::totalText(65.9), QStringLiteral("65 W"));
    EXPECT_EQ(ChargerIllustration::totalText(0.4), QStringLiteral("0 W"));
    EXPECT_EQ(ChargerIllustration::totalText(std::numeric_limits<double>::infinity()), QStringLiteral("— W"));
    EXPECT_EQ(ChargerIllustration::totalText(1e30), QStringLiteral("— W"));
}

TEST(ChargerIllustration, TopFaceIsATrapezoidNarrowerBySixPercentEachSide)
{
    // Six percent of the 200 width is 12, so the top edge runs from x = 22 to x = 198 while the
    // bottom keeps the full 10 to 210. The path starts another 10 along the top edge, at 10 + 12 +
    // 10 = 32, which leaves room for the corner.
    const QPainterPath path = ChargerIllustration::topFacePath(QRectF(10, 20, 200, 46));
    EXPECT_EQ(path.boundingRect(), QRectF(10, 20, 200, 46));
    EXPECT_EQ(path.elementAt(0), QPointF(10 + 12 + 10, 20));
    EXPECT_EQ(path.pointAtPercent(0), QPointF(32, 20));
    EXPECT_TRUE(path.contains(QPointF(110, 30)));
    // The slanted sides decide these points. At y = 22, 2 below the top, the side is still about
    // 11.5 in, so x = 15 and x = 205 fall outside. At y = 64 it is only about 0.5 in, so x = 12 is
    // inside.
    EXPECT_FALSE(path.contains(QPointF(15, 22)));
    EXPECT_FALSE(path.contains(QPointF(205, 22)));
    EXPECT_TRUE(path.contains(QPointF(12, 64)));
}

TEST(ChargerIllustration, AnkerPutsUsbAFirstAndFramesTheUsbCGroup)
{
    const auto layout = ChargerIllustration::layout(ChargerProfile::ankerPrimeA2683());
    const QStringList order{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("C1"),
                            QStringLiteral("C2"), QStringLiteral("C3"), QStringLiteral("C4")};
    // Compares each cell with its left neighbour, which is why the loop starts at 1. A failure
    // prints the index of the right-hand cell of the pair.
    for (int i = 1; i < order.size(); ++i)
        EXPECT_LT(layout.cells.value(order[i - 1]).left(), layout.cells.value(order[i]).left()) << i;
    // 8 + 6 + 8 between the last USB-A cell and the USB-C group.
    EXPECT_DOUBLE_EQ(layout.usbCGroup.left() - layout.cells.value(QStringLiteral("A2")).right(), 22);
    // Traced from the left: the panel starts at 6, A1 at 6 + 12 = 18 and ends at 18 + 44 = 62, A2
    // spans 70 to 114, the group frame starts at 114 + 22 = 136 and C1 at 140. A change to any one
    // gap moves everything to its right.
    EXPECT_DOUBLE_EQ(layout.cells.value(QStringLiteral("C1")).left() - layout.usbCGroup.left(), 4);
    EXPECT_DOUBLE_EQ(layout.cells.value(QStringLiteral("C2")).left() - layout.cells.value(QStringLiteral("C1")).right(),
                     6);
    EXPECT_DOUBLE_EQ(layout.usbCGroup.right() - layout.cells.value(QStringLiteral("C4")).right(), 4);
    EXPECT_DOUBLE_EQ(layout.cells.value(QStringLiteral("A2")).left() - layout.cells.value(QStringLiteral("A1")).right(),
                     8);
    // Inner panel 6 in from the body; the row 12 in from the panel.
    EXPECT_DOUBLE_EQ(layout.innerPanel.left(), 6);
    EXPECT_DOUBLE_EQ(layout.innerPanel.right(), layout.natural.width() - 6);
    EXPECT_DOUBLE_EQ(layout.cells.value(QStringLiteral("A1")).left() - layout.innerPanel.left(), 12);
    EXPECT_DOUBLE_EQ(layout.innerPanel.right() - layout.usbCGroup.right(), 12);
    EXPECT_DOUBLE_EQ(layout.topFace.height(), 46);
    // Sockets: USB-A 34 × 9, USB-C 30 × 11, each padded 5 in its cell.
    EXPECT_EQ(layout.sockets.value(QStringLiteral("A1")).size(), QSizeF(34, 9));
    EXPECT_EQ(layout.sockets.value(QStringLiteral("C3")).size(), QSizeF(30, 11));
    EXPECT_DOUBLE_EQ(layout.cells.value(QStringLiteral("A1")).width(), 44);
    EXPECT_DOUBLE_EQ(layout.sockets.value(QStringLiteral("C3")).top() - layout.cells.value(QStringLiteral("C3")).top(),
                     5);
}

TEST(ChargerIllustration, DeskFrontSetsTheWidthWithPortsTenApart)
{
    const auto layout = ChargerIllustration::layout(
        genericProfile(65, ChargerStyle::desk, {{PortType::usbC, 65}, {PortType::usbC, 20}, {PortType::usbA, 12}}));
    EXPECT_EQ(layout.body, Body::desk);
    const QRectF c1 = layout.cells.value(QStringLiteral("C1"));
    const QRectF c2 = layout.cells.value(QStringLiteral("C2"));
    const QRectF a1 = layout.cells.value(QStringLiteral("A1"));
    // The row runs 18 to 58 for C1, 68 to 108 for C2 and 118 to 162 for A1, and another 18 on the
    // right ends at 180.
    EXPECT_DOUBLE_EQ(c1.left(), 18);
    EXPECT_DOUBLE_EQ(c2.left() - c1.right(), 10);
    EXPECT_DOUBLE_EQ(a1.left() - c2.right(), 10);
    EXPECT_DOUBLE_EQ(layout.natural.width() - a1.right(), 18);
    // The same 180 as a sum: two side margins of 18, two USB-C cells of 40, one USB-A cell of 44
    // and two gaps of 10. No fixed width enters it, so another port makes the drawing wider.
    EXPECT_DOUBLE_EQ(layout.natural.width(), 36 + 40 + 40 + 44 + 20);
    EXPECT_DOUBLE_EQ(layout.front.top(), 46);
    // The front begins where the 46 high top face ends and adds 24 to the height of its cells.
    EXPECT_DOUBLE_EQ(layout.natural.height(), 46 + 24 + c1.height());
}

TEST(ChargerIllustration, WallStacksPortsUnderTheTotal)
{
    const auto layout = ChargerIllustration::layout(
        genericProfile(30, ChargerStyle::wall, {{PortType::usbC, 30}, {PortType::usbA, 12}}));
    EXPECT_EQ(layout.body, Body::wall);
    const QRectF c1 = layout.cells.value(QStringLiteral("C1"));
    const QRectF a1 = layout.cells.value(QStringLiteral("A1"));
    EXPECT_DOUBLE_EQ(a1.top() - c1.bottom(), 8);
    EXPECT_LT(layout.totalTextCentre.y(), c1.top());
    // Unlike the desk body, the wall body has a set width, and its height has a floor of 120.
    // Ports are stacked downwards here, so they add to the height.
    EXPECT_DOUBLE_EQ(layout.natural.width(), 112);
    EXPECT_DOUBLE_EQ(layout.front.top(), 17) << "prongs reach 3 into the body";
    EXPECT_GE(layout.front.height(), 120);
    EXPECT_DOUBLE_EQ(layout.prongs.width(), 8 + 30 + 8);
}

TEST(ChargerIllustration, AppleShowsItsPortsInOneRowInsideTheSquareBody)
{
    const auto layout = ChargerIllustration::layout(ChargerProfile::appleUSBC(35, 2));
    EXPECT_EQ(layout.body, Body::apple);
    EXPECT_EQ(layout.front.size(), QSizeF(132, 132));
    // The body is a 132 square that starts 17 down, below the exposed part of the prongs, so the
    // whole drawing is 149 high.
    EXPECT_EQ(layout.natural, QSizeF(132, 17 + 132));
    EXPECT_EQ(layout.cells.size(), 2);
    const QRectF c1 = layout.cells.value(QStringLiteral("C1"));
    const QRectF c2 = layout.cells.value(QStringLiteral("C2"));
    EXPECT_DOUBLE_EQ(c1.top(), c2.top());
    EXPECT_DOUBLE_EQ(c2.left() - c1.right(), 12);
    // Testing the union of both cells checks with one call that neither sticks out of the front.
    EXPECT_TRUE(layout.front.contains(c1.united(c2)));
    EXPECT_DOUBLE_EQ(layout.prongs.width(), 8 + 34 + 8);
}

TEST(ChargerIllustration, PortCellsAreButtonsThatSelectOnlyWithAnAction)
{
    QStringList selected;
    ChargerIllustration::Inputs inputs;
    inputs.profile = ChargerProfile::ankerPrimeA2683();
    inputs.activePorts = {QStringLiteral("C1"), QStringLiteral("C2")};
    // C2 is in both sets and C1 only in the active one, while A1 is in neither, so the three names
    // checked below cover each state a port can be in.
    inputs.poweredPorts = {QStringLiteral("C2")};
    inputs.maxWidth = 420;
    // The callback writes to a local list by reference. The list is declared before the view and
    // so outlives it.
    inputs.onSelect = [&selected](const QString& id) { selected << id; };
    ChargerIllustration view(inputs);
    view.resize(view.sizeHint());
    view.show();

    auto* c2 = view.findChild<QAbstractButton*>(QStringLiteral("portC2"));
    ASSERT_NE(c2, nullptr);
    EXPECT_EQ(c2->accessibleName(), QStringLiteral("Puerto C2 USB-C, cargando"));
    EXPECT_EQ(view.findChild<QAbstractButton*>(QStringLiteral("portC1"))->accessibleName(),
              QStringLiteral("Puerto C1 USB-C, con dispositivo asignado"));
    EXPECT_EQ(view.findChild<QAbstractButton*>(QStringLiteral("portA1"))->accessibleName(),
              QStringLiteral("Puerto A1 USB-A"));
    QTest::mouseClick(c2, Qt::LeftButton);
    EXPECT_EQ(selected, QStringList{QStringLiteral("C2")});

    // A drawing without an action: its ports are no buttons and do nothing.
    inputs.onSelect = nullptr;
    view.setInputs(inputs);
    // The cell must be found again by name and as a plain QWidget. The same name now belongs to a
    // widget that is no button, so the pointer to the earlier button must not be used any more.
    auto* shown = view.findChild<QWidget*>(QStringLiteral("portC2"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(qobject_cast<QAbstractButton*>(shown), nullptr);
    QTest::mouseClick(shown, Qt::LeftButton);
    // Still the one entry from the first click: pressing the plain cell added nothing.
    EXPECT_EQ(selected.size(), 1);
}

// A drawing nobody chooses a port from only informs: each cell is read as
// the text naming its port and state, not as a radio button that cannot be
// pressed; with an action the cells are radio buttons again.
TEST(ChargerIllustration, PortCellsWithoutAnActionAreReadAsTextWithNothingToPress)
{
    ChargerIllustration::Inputs inputs;
    inputs.profile = ChargerProfile::ankerPrimeA2683();
    inputs.activePorts = {QStringLiteral("A1"), QStringLiteral("C2")};
    inputs.poweredPorts = {QStringLiteral("C2")};
    ChargerIllustration view(inputs);
    view.resize(view.sizeHint());
    view.show();
    for (const PortSpec& port : inputs.profile.ports) {
        SCOPED_TRACE(port.id.toStdString());
        auto* cell = view.findChild<QWidget*>(QStringLiteral("port") + port.id);
        ASSERT_NE(cell, nullptr);
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(cell);
        // Stops the test here, since the checks below read through this pointer.
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->role(), QAccessible::StaticText);
        const bool powered = inputs.poweredPorts.contains(port.id);
        // The lit argument is powered or active, because a powered port counts as lit even when it
        // is missing from the active set.
        EXPECT_EQ(read->text(QAccessible::Name), ChargerIllustration::portAccessibleName(
                                                     port, powered, powered || inputs.activePorts.contains(port.id)));
        EXPECT_FALSE(read->state().disabled);
        EXPECT_FALSE(read->state().checkable);
        // A text element may have no action interface at all, which counts as offering no actions.
        const QStringList actions = read->actionInterface() ? read->actionInterface()->actionNames() : QStringList();
        EXPECT_FALSE(actions.contains(QAccessibleActionInterface::pressAction())) << actions.join(u',').toStdString();
        EXPECT_FALSE(actions.contains(QAccessibleActionInterface::toggleAction())) << actions.join(u',').toStdString();
    }

    // An empty callback is enough: the cells turn into buttons because a callback is set, whatever
    // it does.
    inputs.onSelect = [](const QString&) {};
    view.setInputs(inputs);
    auto* a1 = view.findChild<QAbstractButton*>(QStringLiteral("portA1"));
    ASSERT_NE(a1, nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(a1)->role(), QAccessible::RadioButton);
}

TEST(ChargerIllustration, ScalesToTheMaximumWidthWithItsCellsFollowing)
{
    ChargerIllustration::Inputs inputs;
    inputs.profile = ChargerProfile::ankerPrimeA2683();
    inputs.scale = 1.15;
    inputs.maxWidth = 200;
    ChargerIllustration view(inputs);
    const auto layout = ChargerIllustration::layout(inputs.profile);
    // The width limit wins over the 1.15 asked for. The drawing is naturally wider than 200 /
    // 1.15, about 174, so fitting it to 200 gives the smaller factor.
    EXPECT_DOUBLE_EQ(view.currentScale(), 200 / layout.natural.width());
    view.resize(view.sizeHint());
    view.show();
    auto* a1 = view.findChild<QWidget*>(QStringLiteral("portA1"));
    ASSERT_NE(a1, nullptr);
    // Widget sizes are whole pixels while the scaled cell width is a fraction, so a difference of
    // up to 2 is allowed.
    EXPECT_NEAR(a1->width(), layout.cells.value(QStringLiteral("A1")).width() * view.currentScale(), 2.0);
}

}  // namespace
