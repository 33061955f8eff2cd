// Pickers, sliders and fields carry a visible title beside them, tied to them
// for assistive technologies, not only an accessible name.

#include "Data/DeviceRecord.h"
#include "DesignSystem/OC.h"
#include "Features/Chargers/ChargersView.h"
#include "Features/Dashboard/DashboardView.h"
#include "Features/Devices/DeviceDetailView.h"
#include "Features/Devices/DeviceEditorView.h"
#include "Features/ViewTestSupport.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QTest>

#include <functional>
#include <memory>
#include <ostream>

using namespace ViewTest;

namespace {

// One screen to check: screen fills the environment and builds the widget, field is the control's
// object name, and title is the expected Spanish text in UTF-8.
struct LabelCase {
    const char* name;
    std::function<std::unique_ptr<QWidget>(TestEnvironment&)> screen;
    const char* field;
    const char* title;
};

// GoogleTest finds this by name and prints the case name in failures instead of the struct's raw
// bytes.
void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.name; }

// The locale member precedes the environment, so Spanish is in force while the environment is
// built and until it is gone. Animations are off before a test body creates its screen.
class FieldTitles : public ::testing::TestWithParam<LabelCase> {
protected:
    FieldTitles() { OC::Motion::setAnimationsEnabled(false); }

    LocaleScope spanish;
    TestEnvironment env;
};

// The label whose buddy is `field`, or none.
QList<QLabel*> titlesOf(const QWidget& screen, const QWidget* field)
{
    // A list rather than a single label, so that callers can also catch a control with two titles.
    QList<QLabel*> result;
    for (QLabel* label : screen.findChildren<QLabel*>())
        if (label->buddy() == field)
            result.append(label);
    return result;
}

TEST_P(FieldTitles, StandVisiblyInFrontOfTheirControl)
{
    const LabelCase& c = GetParam();
    const std::unique_ptr<QWidget> screen = c.screen(env);
    screen->resize(1100, 800);
    screen->show();
    QWidget* field = nullptr;
    // The control is looked up again on each try for up to two seconds, so a screen may create it
    // after being shown. The lambda leaves the found pointer in field.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (field = screen->findChild<QWidget*>(QString::fromLatin1(c.field))) != nullptr; }, 2000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->isVisible(); }, 2000));
    const QList<QLabel*> titles = titlesOf(*screen, field);
    ASSERT_EQ(titles.size(), 1);
    const QLabel* title = titles.first();
    EXPECT_EQ(title->text(), QString::fromUtf8(c.title));
    EXPECT_TRUE(title->isVisible());
    // On the control's line, in front of it.
    const QRect titleBox(title->mapTo(screen.get(), QPoint(0, 0)), title->size());
    // Both boxes are mapped to the screen's coordinates, since the label and the control may have
    // different parents.
    const QRect fieldBox(field->mapTo(screen.get(), QPoint(0, 0)), field->size());
    // QRect::right() is left + width - 1, so touching boxes pass: a title at 0 with width 100 ends
    // at 99, before a control at 100.
    EXPECT_LT(titleBox.right(), fieldBox.left());
    // Two pixels of slack allow for different heights: centres at 17 and 19 pass, 17 and 20 fail.
    EXPECT_NEAR(titleBox.center().y(), fieldBox.center().y(), 2);
    // A label narrower than its size hint would have its text cut off.
    EXPECT_GE(title->width(), title->sizeHint().width());
}

// Adds one charger, or two for any count above 1. The records are saved before the view is built
// over them.
std::unique_ptr<QWidget> chargers(TestEnvironment& env, int count)
{
    env.addCharger(QStringLiteral("Escritorio"), ChargerProfile::ankerPrimeA2683().id);
    if (count > 1)
        env.addCharger(QStringLiteral("Viaje"), ChargerProfile::appleAdapters().first().id);
    return std::make_unique<ChargersView>(env);
}

// addDevice saves the record as a smartphone, so the new category needs a second save.
std::shared_ptr<DeviceRecord> device(TestEnvironment& env, DeviceCategory category)
{
    auto record = env.addDevice(QStringLiteral("Batería"), std::nullopt);
    record->setCategory(category);
    env.mainContext().save();
    return record;
}

const LabelCase labelCases[] = {
    {"PortCardDevicePicker", [](auto& env) { return chargers(env, 1); }, "portDevicePicker", "Dispositivo"},
    {"ChargersHeaderPicker", [](auto& env) { return chargers(env, 2); }, "chargerPicker", "Cargador"},
    {"DashboardHeaderPicker",
     [](auto& env) {
         // Called only for the two chargers it stores; the returned view is destroyed at once and
         // the records stay in the environment.
         chargers(env, 2);
         return std::make_unique<DashboardView>(env);
     },
     "chargerPicker", "Cargador"},
    {"ManualLevelSlider",
     [](auto& env) { return std::make_unique<DeviceDetailView>(env, device(env, DeviceCategory::smartwatch)); },
     "deviceManualLevel", "Nivel de batería"},
    {"EditorPortsField",
     [](auto& env) {
         return std::make_unique<DeviceEditorView>(env, device(env, DeviceCategory::powerBank), std::nullopt);
     },
     "deviceEditorPorts", "Puertos disponibles"},
};

// The case name becomes the test's suffix, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Screens, FieldTitles, ::testing::ValuesIn(labelCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The ports field and its title come and go together with the category.
TEST(DeviceEditorPorts, TitleAndFieldShowOnlyForCategoriesWithPorts)
{
    OC::Motion::setAnimationsEnabled(false);
    const LocaleScope spanish;
    TestEnvironment env;
    DeviceEditorView sheet(env, nullptr, std::nullopt);
    sheet.show();
    auto* ports = sheet.findChild<QWidget*>(QStringLiteral("deviceEditorPorts"));
    auto* category = sheet.findChild<QComboBox*>(QStringLiteral("deviceEditorCategory"));
    ASSERT_NE(ports, nullptr);
    ASSERT_NE(category, nullptr);
    // The label is looked up once and reused below, so it must be hidden and shown again, not
    // recreated, when the category changes.
    const QList<QLabel*> titles = titlesOf(sheet, ports);
    ASSERT_EQ(titles.size(), 1);
    // Hidden and shown alternate, so from the second case on each step must flip the state left by
    // the one before.
    const std::pair<DeviceCategory, bool> cases[] = {{DeviceCategory::smartphone, false},
                                                     {DeviceCategory::powerBank, true},
                                                     {DeviceCategory::computer, false},
                                                     {DeviceCategory::charger, true}};
    for (const auto& [kind, shown] : cases) {
        // Selects by the stored category number, not by position, so reordering the list does no
        // harm. A category missing from the list gives -1, which clears the selection.
        category->setCurrentIndex(category->findData(int(kind)));
        // Asks whether the widget would show whenever the sheet does, which does not depend on the
        // window being on screen.
        EXPECT_EQ(ports->isVisibleTo(&sheet), shown) << int(kind);
        EXPECT_EQ(titles.first()->isVisibleTo(&sheet), shown) << int(kind);
    }
}

}  // namespace
