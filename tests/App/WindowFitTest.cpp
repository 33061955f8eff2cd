/*
 * Shows the application's window at its minimum and default sizes and checks by geometry that
 * nothing a person needs sticks out sideways. The tests fill the environment first, build a
 * MainWindow on it, and let showSection() pick a section and wait for loads and layouts; only then
 * are rectangles measured, all mapped into one common widget. Every section is tried with and
 * without data, the dashboard is checked for its side-by-side layout, and the about screen is
 * built separately with chosen machine texts.
 */
#include "App/MainWindow.h"
#include "DesignSystem/Components/Card.h"
#include "DesignSystem/Components/Chip.h"
#include "DesignSystem/Components/PageScroll.h"
#include "DesignSystem/OC.h"
#include "Features/About/AboutView.h"
#include "Features/History/HistoryView.h"
#include "Features/Shell/RootView.h"
#include "Features/Statistics/StatisticsView.h"
#include "Features/ViewTestSupport.h"
#include "Infrastructure/System/SystemInfo.h"
#include "Support/SavedSamples.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

using namespace ViewTest;

namespace {

// An upper bound only: each wait ends as soon as its condition holds.
constexpr int waitMs = 10'000;

// One word, so that nothing can wrap it: only eliding keeps it in a row.
const QString longDeviceName = QStringLiteral(
    "AAA-Portátil-de-trabajo-de-la-oficina-con-un-nombre-extraordinariamente-largo-que-no-cabe-en-ninguna-parte");

// Whether the environment stays as the fixture built it or is filled by
// addTwoChargersAndALongName().
enum class Content { empty, twoChargers };

struct FitCase {
    const char* sizeName;
    QSize size;
    Content content;
    SidebarItem section;
};

void PrintTo(const FitCase& fit, std::ostream* out)
{
    *out << fit.sizeName << ' ' << storedForm(fit.section).toStdString();
}

// GoogleTest wants names that are unique and free of spaces, so the parts are joined directly: the
// default size with chargers gives "DefaultTwoChargers" followed by the section's stored form.
std::string caseName(const ::testing::TestParamInfo<FitCase>& info)
{
    const FitCase& c = info.param;
    return std::string(c.sizeName) + (c.content == Content::empty ? "Empty" : "TwoChargers")
           + storedForm(c.section).toStdString();
}

// A sample taken while charging, with power and level both marked as measured; the fields not set
// here keep their defaults.
PowerSample sample(Timestamp time, const QString& key, const QString& name, double watts, double level)
{
    PowerSample s;
    s.timestamp = time;
    s.deviceKey = key;
    s.deviceName = name;
    s.inputPower = watts;
    s.inputPowerSource = DataSource::measured;
    s.batteryLevel = level;
    s.batteryLevelSource = DataSource::measured;
    s.chargingState = ChargingState::charging;
    return s;
}

// Two chargers, a connected device whose name fits nowhere, a device
// detected but not registered, an hour of samples and unread alerts.
void addTwoChargersAndALongName(TestEnvironment& env)
{
    env.addCharger(QStringLiteral("Estación de carga del escritorio"), QStringLiteral("anker.a2683"));
    env.addCharger(QStringLiteral("Cargador de pared de la mesilla"), QStringLiteral("apple.usbc.35.dual"));
    env.addDevice(longDeviceName, QStringLiteral("usb.long"));
    env.addDevice(QStringLiteral("iPhone"), QStringLiteral("usb.phone"));
    env.addDevice(QStringLiteral("iPad"), QStringLiteral("usb.pad"));
    // The first three keys match the devices added above. "usb.detected" has no such device, which
    // makes it the detected but unregistered one, and its name is even longer.
    env.devices->setReadings({
        reading(QStringLiteral("usb.devices"), QStringLiteral("usb.long"), longDeviceName, 42.5, 60),
        reading(QStringLiteral("usb.devices"), QStringLiteral("usb.phone"), QStringLiteral("iPhone"), 12, 80),
        reading(QStringLiteral("usb.devices"), QStringLiteral("usb.pad"), QStringLiteral("iPad"), 18, 40),
        reading(QStringLiteral("usb.devices"), QStringLiteral("usb.detected"), longDeviceName + QStringLiteral("-2"), 5,
                30),
    });
    // A failure here leaves only this function: the calling test is marked as failed but carries
    // on with the data added so far.
    ASSERT_TRUE(env.tick());

    const Timestamp now = Clock::system().now();
    QList<PowerSample> samples;
    // Gives 31 moments, two minutes apart, oldest first. At minute 60 the long-named device draws
    // 40 + 60 % 7 = 44 W at level 40; at minute 0 it draws 40 W at level 100. The phone climbs
    // from 30 to 90 meanwhile, so the levels rise as charging devices' do.
    for (int minute = 60; minute >= 0; minute -= 2) {
        const Timestamp at = addSeconds(now, -60.0 * minute);
        samples << sample(at, QStringLiteral("usb.long"), longDeviceName, 40 + minute % 7, 100 - minute)
                << sample(at, QStringLiteral("usb.phone"), QStringLiteral("iPhone"), 10 + minute % 3, 90 - minute);
    }
    saveSamples(env.mainContext(), samples);

    env.addAlert(AlertKind::highPower);
    env.addAlert(AlertKind::lowBattery);
}

// Everything a person can press, type into or pick from.
bool isInteractive(const QWidget& widget)
{
    // Buttons and combo boxes count even when they refuse focus; any other widget counts once it
    // accepts focus in some way.
    return qobject_cast<const QAbstractButton*>(&widget) || qobject_cast<const QComboBox*>(&widget)
           || widget.focusPolicy() != Qt::NoFocus;
}

// Where `widget` leaves the visible width of one of its ancestors (the part
// of the window that shows it), or an empty text when it lies inside them all.
QString horizontalOverflow(const QWidget& widget, const QWidget& window)
{
    // Both rectangles are in window coordinates. QRect::right() is the last column inside, so a
    // widget 100 wide at 0 spans 0 to 99. The widget must be a descendant of the window for
    // mapTo() to work.
    const QRect own(widget.mapTo(&window, QPoint(0, 0)), widget.size());
    // Goes outwards from the parent, so the message names the innermost ancestor that is left.
    // Checking the window alone would miss a control cut off by a narrower viewport.
    for (const QWidget* ancestor = widget.parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        const QRect visible(ancestor->mapTo(&window, QPoint(0, 0)), ancestor->size());
        // Touching an edge is allowed: in an ancestor spanning 50 to 249, a control ending at 249
        // fits and one ending at 250 does not. Heights are not compared.
        if (own.left() < visible.left() || own.right() > visible.right()) {
            return QStringLiteral("%1 [%2..%3] leaves %4 [%5..%6]")
                .arg(widget.objectName() + QLatin1Char(':') + QLatin1String(widget.metaObject()->className()))
                .arg(own.left())
                .arg(own.right())
                .arg(ancestor->objectName() + QLatin1Char(':') + QLatin1String(ancestor->metaObject()->className()))
                .arg(visible.left())
                .arg(visible.right());
        }
        // Stops after the window itself has been compared, not before.
        if (ancestor == &window)
            break;
    }
    return {};
}

class WindowFit : public ::testing::Test {
protected:
    // Geometry read in the middle of an animation would depend on timing.
    WindowFit() { OC::Motion::setAnimationsEnabled(false); }

    // The screen once its loads have come in and its layout has settled.
    QWidget* showSection(MainWindow& window, SidebarItem section)
    {
        env.setSelection(section);
        // Read after the selection is made, since the selection decides which screen is shown.
        QWidget* screen = window.rootView().screen();
        // The cast gives null for other screens, so only those that load are waited for. Content
        // arriving after the layout passes would move what is about to be measured.
        if (auto* history = qobject_cast<HistoryView*>(screen)) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !history->isLoading(); }, waitMs));
        }
        if (auto* statistics = qobject_cast<StatisticsView*>(screen)) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !statistics->isLoading(); }, waitMs));
        }
        // Scroll bars and wrapped rows take a few passes of the layouts.
        for (int pass = 0; pass < 5; ++pass) {
            // With no receiver named, this sends the pending layout requests of all widgets;
            // handling them may post new ones, which the next pass picks up.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        }
        return screen;
    }

    // Declared before the environment, so the locale is set while that is built and outlives it.
    LocaleScope spanish;
    TestEnvironment env;
};

class WindowFitTest : public WindowFit, public ::testing::WithParamInterface<FitCase> {};

TEST_P(WindowFitTest, EveryControlStaysInsideTheWindowAndNoPageIsWiderThanItsViewport)
{
    const FitCase& fit = GetParam();
    if (fit.content == Content::twoChargers)
        addTwoChargersAndALongName(env);
    // Shown at its default size, then brought to the case's size as a person
    // narrowing it would: the layouts must give width back, not only take it.
    MainWindow window(env);
    window.resize(MainWindow::defaultSize);
    window.show();
    // Lets the window be laid out at the default size first; otherwise the two resizes could be
    // taken as one and no narrowing would be tested.
    QCoreApplication::processEvents();
    window.resize(fit.size);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A layout whose minimum exceeds the case's size would hold the window wider, and the checks
    // below would then pass at the wrong size.
    ASSERT_EQ(window.size(), fit.size);

    QWidget* screen = showSection(window, fit.section);
    ASSERT_NE(screen, nullptr);

    // A page wider than its viewport could only be read by scrolling sideways. Hidden scroll areas
    // are passed over, as their layout need not be current.
    for (const PageScroll* scroll : screen->findChildren<PageScroll*>()) {
        if (scroll->isVisible()) {
            EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());
        }
    }
    int checked = 0;
    QStringList overflows;
    // Overflows are gathered rather than asserted one by one, so a failure lists them all.
    for (const QWidget* widget : screen->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&window) || !isInteractive(*widget))
            continue;
        ++checked;
        if (const QString overflow = horizontalOverflow(*widget, window); !overflow.isEmpty())
            overflows << overflow;
    }
    EXPECT_TRUE(overflows.isEmpty()) << overflows.join(QLatin1Char('\n')).toStdString();
    // Every section offers something to use.
    EXPECT_GT(checked, 0);
}

// Room enough, the charger's figures sit beside its drawing, as the card is
// laid out; only a window narrower than its default puts them under it.
TEST_F(WindowFitTest, DashboardChargerFiguresSitBesideTheDrawingAtTheDefaultSize)
{
    // A plain test on the parameterized fixture: it has no parameter, so GetParam() must not be
    // called here.
    addTwoChargersAndALongName(env);
    MainWindow window(env);
    window.resize(MainWindow::defaultSize);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QWidget* screen = showSection(window, SidebarItem::dashboard);
    ASSERT_NE(screen, nullptr);

    const auto* drawing = screen->findChild<QWidget*>(QStringLiteral("heroIllustration"));
    const auto* figures = screen->findChild<QWidget*>(QStringLiteral("heroFigures"));
    ASSERT_NE(drawing, nullptr);
    ASSERT_NE(figures, nullptr);
    const QRect drawn(drawing->mapTo(screen, QPoint(0, 0)), drawing->size());
    const QRect shown(figures->mapTo(screen, QPoint(0, 0)), figures->size());
    // Beside means starting past the drawing's last column and above its bottom edge. Figures
    // stacked under the drawing fail the second check even if they are shifted to the right.
    EXPECT_GT(shown.left(), drawn.right());
    EXPECT_LT(shown.top(), drawn.bottom());
}

// The about screen with what real machines give it: a distribution's full
// name and the model the firmware names, as short as a machine type or as
// long as a marketing name.
struct AboutFitCase {
    const char* name;
    QSize size;
    std::optional<QString> model;
};

void PrintTo(const AboutFitCase& fit, std::ostream* out) { *out << fit.name; }

class AboutFitTest : public WindowFit, public ::testing::WithParamInterface<AboutFitCase> {};

TEST_P(AboutFitTest, EveryChipAndCardFitsInsideTheViewportWidth)
{
    const AboutFitCase& fit = GetParam();
    // Reading the model from the fixture folder can yield nothing, and the chip checks would then
    // have no text to test.
    ASSERT_TRUE(fit.model.has_value()) << "the model is part of what is tested";
    MainWindow window(env);
    window.resize(fit.size);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(window.size(), fit.size);
    const QWidget* shown = showSection(window, SidebarItem::about);
    ASSERT_NE(shown, nullptr);

    // Laid out at the size the window gives its about screen, with the
    // machine's texts the test chooses.
    AboutView about(
        env, {QStringLiteral("Debian GNU/Linux 12 (bookworm)"), fit.model, QStringLiteral("1.0.0"), std::nullopt});
    // This view has no parent and would otherwise choose its own size; the window above serves to
    // supply the real one.
    about.resize(shown->size());
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    for (int pass = 0; pass < 5; ++pass) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }

    const auto* scroll = about.findChild<PageScroll*>();
    ASSERT_NE(scroll, nullptr);
    const int visibleWidth = scroll->viewport()->width();
    EXPECT_LE(scroll->widget()->width(), visibleWidth);
    // A widget can be set narrower than its contents ask for, so the width alone could fit while
    // the contents are squeezed.
    EXPECT_LE(scroll->widget()->minimumSizeHint().width(), visibleWidth);

    const auto* model = about.findChild<Chip*>(QStringLiteral("modelChip"));
    ASSERT_NE(model, nullptr);
    // The chip must still hold the whole model name; making it fit by storing a shortened text
    // fails here.
    EXPECT_EQ(model->text(), *fit.model);
    QList<const QWidget*> checked;
    for (const Chip* chip : about.findChildren<Chip*>())
        checked.append(chip);
    for (const Card* card : about.findChildren<Card*>())
        checked.append(card);
    // Guards the loop below, which would pass without checking a card if none were found.
    EXPECT_EQ(about.findChildren<Card*>(QStringLiteral("principleCard")).size(), 3);
    QStringList overflows;
    for (const QWidget* widget : checked) {
        EXPECT_TRUE(widget->isVisibleTo(&about)) << widget->objectName().toStdString();
        const QRect inViewport(widget->mapTo(scroll->viewport(), QPoint(0, 0)), widget->size());
        // Columns run from 0 to visibleWidth - 1: in a viewport 400 wide, a right edge of 399 fits
        // and 400 does not.
        if (inViewport.left() < 0 || inViewport.right() >= visibleWidth)
            overflows << QStringLiteral("%1 [%2..%3] in a viewport %4 wide")
                             .arg(widget->objectName())
                             .arg(inViewport.left())
                             .arg(inViewport.right())
                             .arg(visibleWidth);
        // A chip can lie inside the viewport and still stick out of the card or row around it,
        // which only the walk through its ancestors notices.
        if (const QString overflow = horizontalOverflow(*widget, about); !overflow.isEmpty())
            overflows << overflow;
    }
    EXPECT_TRUE(overflows.isEmpty()) << overflows.join(QLatin1Char('\n')).toStdString();
}

// The values are worked out before any test runs, so the model is read from the fixture folder
// without the help of a test fixture.
INSTANTIATE_TEST_SUITE_P(
    Machines, AboutFitTest,
    ::testing::Values(
        AboutFitCase{"MinimumWithTheLaptopFixturesModel", MainWindow::minimumContentSize,
                     SystemInfo::readModelIdentifier(QStringLiteral(OHM_FIXTURES_DIR "/sysfs/laptop-charge"), {})},
        AboutFitCase{"MinimumWithAMarketingName", MainWindow::minimumContentSize,
                     QStringLiteral("ThinkPad X1 Carbon Gen 9")},
        AboutFitCase{"DefaultWithAMarketingName", MainWindow::defaultSize, QStringLiteral("ThinkPad X1 Carbon Gen 9")}),
    [](const auto& info) { return std::string(info.param.name); });

// Crosses two sizes with two contents and every section, four cases for each section; a section
// added to SidebarItem's cases is covered without a change here.
std::vector<FitCase> fitCases()
{
    std::vector<FitCase> cases;
    for (const auto& [name, size] :
         {std::pair("Minimum", MainWindow::minimumContentSize), std::pair("Default", MainWindow::defaultSize)}) {
        for (const Content content : {Content::empty, Content::twoChargers}) {
            for (const SidebarItem section : allCases<SidebarItem>())
                cases.push_back({name, size, content, section});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Sections, WindowFitTest, ::testing::ValuesIn(fitCases()), caseName);

}  // namespace
