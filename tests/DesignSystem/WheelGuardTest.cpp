/*
 * The parameterised tests send one wheel notch to a guarded control on a scrolling page and check
 * which of the two takes it: the page while focus is elsewhere, the control once it has focus. A
 * shared fixture builds the page, and each parameter brings its own way to make a control and read
 * its value, so the same two tests cover several widget types. Window activation has to come
 * before any focus check, because Qt reports focus only in the active window. A last test repeats
 * the notch on an unguarded combo box for comparison.
 */
#include "DesignSystem/Components/WheelGuard.h"

#include "DesignSystem/Components/PageScroll.h"
#include "Support/CaseName.h"
#include "Support/WheelNotch.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct Control {
    const char* name;
    std::function<QWidget*()> make;  // a control in the middle of its range
    // Gives an index, an integer or a decimal as double, so one comparison serves every control.
    // Its static_cast is unchecked: it must name the type that make creates.
    std::function<double(const QWidget*)> value;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failures instead of
// the raw bytes of the struct.
void PrintTo(const Control& c, std::ostream* os) { *os << c.name; }

// A guarded control at the top of a page far taller than its window.
class GuardedControlOnAPage : public ::testing::TestWithParam<Control> {
protected:
    GuardedControlOnAPage()
    {
        control = GetParam().make();
        control->setObjectName(QStringLiteral("guardedControl"));
        WheelGuard::apply(control);
        other->setObjectName(QStringLiteral("otherControl"));
        page.addContent(other);
        page.addContent(control);
        auto* tall = new QWidget;
        // 3000 pixels in a 300 pixel window give the scroll bar a range to move in; without it the
        // page could not show that it took the notch.
        tall->setFixedHeight(3000);
        page.addContent(tall);
        page.resize(400, 300);
        page.show();
        page.activateWindow();
    }

    double value() const { return GetParam().value(control); }
    int scrolled() const { return page.verticalScrollBar()->value(); }

    PageScroll page;
    QWidget* other = new QComboBox;
    QWidget* control = nullptr;
};

}  // namespace

TEST_P(GuardedControlOnAPage, WithoutFocusTheWheelScrollsThePageAndLeavesTheValue)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    // Focus is parked on the other widget, so the control surely starts without it.
    other->setFocus();
    const double before = value();
    ASSERT_EQ(scrolled(), 0);

    wheelNotch(control);
    EXPECT_EQ(value(), before);
    // Combo boxes, spin boxes and sliders can accept focus from the wheel in Qt, so an unchanged
    // value alone would not show that the guard held.
    EXPECT_FALSE(control->hasFocus()) << "the wheel gave the control focus";
    EXPECT_GT(scrolled(), 0) << "the page did not scroll";
}

TEST_P(GuardedControlOnAPage, WithFocusTheWheelChangesTheValue)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    control->setFocus();
    ASSERT_TRUE(control->hasFocus());
    const double before = value();

    wheelNotch(control);
    // Only a change is asked for, because the same notch moves a combo box to a higher index but
    // lowers a spin box.
    EXPECT_NE(value(), before);
    EXPECT_EQ(scrolled(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, GuardedControlOnAPage,
    ::testing::Values(Control{
                          "Picker",
                          [] {
                              auto* box = new QComboBox;
                              box->addItems({"Libre", "iPhone", "iPad", "Mac"});
                              // Index 1 of 0 to 3 has a neighbour on both sides, so the notch
                              // changes it in whichever direction it goes.
                              box->setCurrentIndex(1);
                              return box;
                          },
                          [](const QWidget* w) { return double(static_cast<const QComboBox*>(w)->currentIndex()); }},
                      Control{"Stepper",
                              [] {
                                  auto* box = new QSpinBox;
                                  box->setRange(0, 100);
                                  box->setValue(50);
                                  return box;
                              },
                              [](const QWidget* w) { return double(static_cast<const QSpinBox*>(w)->value()); }},
                      Control{"DecimalStepper",
                              [] {
                                  auto* box = new QDoubleSpinBox;
                                  box->setRange(0, 100);
                                  box->setValue(50);
                                  return box;
                              },
                              [](const QWidget* w) { return static_cast<const QDoubleSpinBox*>(w)->value(); }},
                      Control{"Slider",
                              [] {
                                  auto* slider = new QSlider(Qt::Horizontal);
                                  slider->setRange(0, 100);
                                  slider->setValue(50);
                                  return slider;
                              },
                              [](const QWidget* w) { return double(static_cast<const QSlider*>(w)->value()); }}),
    CaseName());

// Without the guard a picker on a page takes the notch: what the guard is for.
TEST(UnguardedPickerOnAPage, TakesTheWheelAndItsFocus)
{
    PageScroll page;
    auto* box = new QComboBox;
    box->addItems({"Libre", "iPhone", "iPad"});
    page.addContent(box);
    auto* tall = new QWidget;
    tall->setFixedHeight(3000);
    page.addContent(tall);
    page.resize(400, 300);
    page.show();
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));

    wheelNotch(box);
    // Filling an empty combo box selects index 0, so one notch down gives 1.
    EXPECT_EQ(box->currentIndex(), 1);
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(page.verticalScrollBar()->value(), 0);
}
