/*
 * Tests the shared interface components, first the static rules behind them and then the widgets
 * that apply them. Value tables pin the battery, level bar and source badge rules at their
 * boundaries. The widget tests find child labels, symbols and pills by object name, change a value
 * through the parent and check that the same children follow. Locale, animations and colour scheme
 * are state outside the widgets, so tests that depend on them set up a scope object before
 * building the widget. Tests that need final geometry show the widget, and where needed run the
 * event loop, before measuring.
 */
#include "DesignSystem/Components/BatteryIndicator.h"
#include "DesignSystem/Components/Card.h"
#include "DesignSystem/Components/Chip.h"
#include "DesignSystem/Components/DeviceArtwork.h"
#include "DesignSystem/Components/DeviceIcon.h"
#include "DesignSystem/Components/EmptyStateView.h"
#include "DesignSystem/Components/InfoNote.h"
#include "DesignSystem/Components/LevelBar.h"
#include "DesignSystem/Components/MetricTile.h"
#include "DesignSystem/Components/NumberText.h"
#include "DesignSystem/Components/PageHeader.h"
#include "DesignSystem/Components/PageScroll.h"
#include "DesignSystem/Components/PillPicker.h"
#include "DesignSystem/Components/SectionTitle.h"
#include "DesignSystem/Components/SourceBadge.h"
#include "DesignSystem/Components/StatTile.h"
#include "DesignSystem/Components/StatusPill.h"
#include "DesignSystem/Components/SymbolView.h"
#include "DesignSystem/Components/TextLabel.h"
#include "DesignSystem/OC.h"
#include "Support/AnimationsScope.h"
#include "Support/CaseName.h"
#include "Support/LocaleScope.h"
#include "Support/SchemeScope.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>
#include <limits>
#include <map>

namespace {

// One row of the battery table. An empty level means that the charge is unknown, which is not the
// same as 0 percent: it turns the symbol gray.
struct BatteryCase {
    std::optional<double> level;
    ChargingState state;
    const char* symbol;
    AdaptiveColor color;
};

class BatteryRules : public ::testing::TestWithParam<BatteryCase> {};

TEST_P(BatteryRules, PickSymbolAndColour)
{
    const BatteryCase& c = GetParam();
    EXPECT_EQ(BatteryIndicator::symbolName(c.level, c.state), QLatin1String(c.symbol));
    EXPECT_EQ(BatteryIndicator::symbolColor(c.level, c.state), c.color);
}

constexpr auto D = ChargingState::discharging;
// The rows sit on both sides of each threshold. The symbol changes at 13, 38, 63 and 88, the
// colour at 20 and 40, and a threshold belongs to the step above it: 19.9 is red and 20 orange,
// both with the 25 percent symbol. Charging shows the bolt at any level, while full only forces
// green and leaves the symbol to the level, so 5 percent and full is a green empty battery. An
// unknown level is gray in every state.
INSTANTIATE_TEST_SUITE_P(
    Table, BatteryRules,
    ::testing::Values(BatteryCase{12.9, D, "battery.0percent", OC::Palette::red},
                      BatteryCase{13, D, "battery.25percent", OC::Palette::red},
                      BatteryCase{19.9, D, "battery.25percent", OC::Palette::red},
                      BatteryCase{20, D, "battery.25percent", OC::Palette::orange},
                      BatteryCase{37.9, D, "battery.25percent", OC::Palette::orange},
                      BatteryCase{38, D, "battery.50percent", OC::Palette::orange},
                      BatteryCase{39.9, D, "battery.50percent", OC::Palette::orange},
                      BatteryCase{40, D, "battery.50percent", OC::Palette::green},
                      BatteryCase{62.9, D, "battery.50percent", OC::Palette::green},
                      BatteryCase{63, D, "battery.75percent", OC::Palette::green},
                      BatteryCase{87.9, D, "battery.75percent", OC::Palette::green},
                      BatteryCase{88, D, "battery.100percent", OC::Palette::green},
                      BatteryCase{100, D, "battery.100percent", OC::Palette::green},
                      BatteryCase{5, ChargingState::charging, "battery.100percent.bolt", OC::Palette::green},
                      BatteryCase{5, ChargingState::full, "battery.0percent", OC::Palette::green},
                      BatteryCase{std::nullopt, ChargingState::charging, "battery.100percent.bolt", OC::Palette::gray},
                      BatteryCase{std::nullopt, D, "battery.0percent", OC::Palette::gray},
                      BatteryCase{std::nullopt, ChargingState::full, "battery.0percent", OC::Palette::gray}),
    [](const auto& info) {
        const BatteryCase& c = info.param;
        // The state is part of the name because the level alone is not unique: 5 percent occurs
        // with two states and the missing level with three.
        const QString level = c.level ? QString::number(*c.level) + QStringLiteral(" percent")
                                      : QStringLiteral("no level");
        return caseIdentifier((level + u' ' + storedForm(c.state)).toStdString());
    });

TEST(BatteryIndicator, ShowsTheLevelInTheLocaleOrNoDisponible)
{
    // The percent text follows the current locale, so the Spanish one is set before any text is
    // made. The level is rounded to a whole number: 84.6 reads as 85.
    const LocaleScope spanish(LocaleScope::spanish());
    EXPECT_EQ(BatteryIndicator::text(85), QStringLiteral("85 %"));
    EXPECT_EQ(BatteryIndicator::text(84.6), QStringLiteral("85 %"));
    EXPECT_EQ(BatteryIndicator::text(std::nullopt), QStringLiteral("No disponible"));

    BatteryIndicator indicator(std::nullopt, ChargingState::charging);
    const auto* text = indicator.findChild<NumberText*>(QStringLiteral("text"));
    const auto* symbol = indicator.findChild<SymbolView*>(QStringLiteral("symbol"));
    // Both pointers are read below, so the test stops here if either child is missing.
    ASSERT_TRUE(text && symbol);
    EXPECT_EQ(text->text(), QStringLiteral("No disponible"));
    EXPECT_EQ(symbol->symbolName(), QStringLiteral("battery.100percent.bolt"));
    EXPECT_EQ(symbol->color(), OC::Palette::gray);
    EXPECT_EQ(indicator.accessibleName(), QStringLiteral("No disponible"));
    // The text and symbol found earlier are read again after the change, so setLevel has to update
    // those children and not replace them. At 12 percent and discharging the colour comes from the
    // band below 20.
    indicator.setLevel(12, ChargingState::discharging);
    EXPECT_EQ(text->text(), QStringLiteral("12 %"));
    EXPECT_EQ(symbol->color(), OC::Palette::red);
}

// One row of the fill table. An empty fraction is an unknown value and gives an empty fill,
// meaning that no fill is drawn; a fraction of 0 still gives one.
struct BarCase {
    std::optional<double> fraction;
    qreal width;
    qreal height;
    std::optional<qreal> fill;
};

class LevelBarFill : public ::testing::TestWithParam<BarCase> {};

TEST_P(LevelBarFill, IsTheClampedFractionButNeverNarrowerThanTall)
{
    const BarCase& c = GetParam();
    // The fraction is clamped to 0 to 1, multiplied by the width and then raised to at least the
    // height. For 200 by 6, 0.02 gives 4 and becomes 6, while 1.7 is cut to 1 and gives 200. A
    // fraction that is not a number ends at the same minimum of 6.
    EXPECT_EQ(LevelBar::fillWidth(c.fraction, c.width, c.height), c.fill);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LevelBarFill,
    ::testing::Values(BarCase{0.0, 200, 6, 6.0}, BarCase{1.7, 200, 6, 200.0},
                      BarCase{std::nullopt, 200, 6, std::nullopt}, BarCase{-0.5, 200, 6, 6.0},
                      BarCase{std::numeric_limits<double>::quiet_NaN(), 200, 6, 6.0}, BarCase{0.5, 200, 6, 100.0},
                      BarCase{0.02, 200, 6, 6.0}, BarCase{0.25, 100, 10, 25.0}),
    [](const auto& info) {
        const BarCase& c = info.param;
        const QString fraction = c.fraction ? QString::number(*c.fraction) : QStringLiteral("none");
        return caseIdentifier(
            QStringLiteral("fraction %1 of %2 by %3").arg(fraction).arg(c.width).arg(c.height).toStdString());
    });

TEST(LevelBar, JumpsToANewFractionWhenAnimationsAreOff)
{
    // Animations are switched off before the bar exists, so setFraction must have its full effect
    // by the time it returns, with no event loop run.
    const AnimationsScope still(false);
    LevelBar bar(0.2, OC::Palette::green);
    bar.resize(200, 6);
    bar.show();
    bar.setFraction(0.8);
    EXPECT_FALSE(bar.isAnimating());
    EXPECT_DOUBLE_EQ(bar.shownFraction(), 0.8);
}

TEST(LevelBar, AnimatesAChangeWithTheStandardMotionWhenAllowed)
{
    const AnimationsScope moving(true);
    LevelBar bar(0.2, OC::Palette::green);
    bar.resize(200, 6);
    bar.show();
    bar.setFraction(0.8);
    EXPECT_TRUE(bar.isAnimating());
    // Checked straight after setFraction, before the event loop can move the animation on, so the
    // bar must still show less than its target.
    EXPECT_LT(bar.shownFraction(), 0.8);
    // Waits for the animation to end, not for a fixed time; 2 seconds is only the upper limit. The
    // shown fraction must then be the target itself and not the last step before it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bar.isAnimating(); }, 2000));
    EXPECT_DOUBLE_EQ(bar.shownFraction(), 0.8);
}

struct BadgeCase {
    DataSource source;
    const char* label;
    const char* symbol;
};

class SourceBadgeTexts : public ::testing::TestWithParam<BadgeCase> {};

TEST_P(SourceBadgeTexts, NameTheProvenance)
{
    const BadgeCase& c = GetParam();
    EXPECT_EQ(SourceBadge::symbolName(c.source), QLatin1String(c.symbol));
    // The tooltip joins label and detail with a colon. The spoken name carries the label only,
    // after a word saying that it is a source, so the detail is found in the tooltip alone.
    SourceBadge badge(c.source, QStringLiteral("IOKit · AppleSmartBattery"));
    EXPECT_EQ(badge.text(), QString::fromUtf8(c.label));
    EXPECT_EQ(badge.toolTip(), QString::fromUtf8(c.label) + QStringLiteral(": IOKit · AppleSmartBattery"));
    EXPECT_EQ(badge.accessibleName(), QStringLiteral("Fuente: ") + QString::fromUtf8(c.label));
    // Without a detail the tooltip is the bare label, with no colon left hanging.
    SourceBadge bare(c.source);
    EXPECT_EQ(bare.toolTip(), QString::fromUtf8(c.label));
}

INSTANTIATE_TEST_SUITE_P(Table, SourceBadgeTexts,
                         ::testing::Values(BadgeCase{DataSource::measured, "Medido", "waveform.path.ecg"},
                                           BadgeCase{DataSource::calculated, "Calculado", "function"},
                                           BadgeCase{DataSource::estimated, "Estimado", "questionmark.diamond"},
                                           BadgeCase{DataSource::manual, "Manual", "hand.point.up.left"},
                                           BadgeCase{DataSource::unavailable, "No disponible", "minus.circle"}),
                         [](const auto& info) { return caseIdentifier(info.param.label); });

TEST(SourceBadge, CompactFormShowsOnlyTheSymbol)
{
    SourceBadge full(DataSource::manual, QStringLiteral("Introducido"));
    // The third argument asks for the compact form. It drops the visible label, so the tooltip is
    // what still names the source.
    SourceBadge compact(DataSource::manual, QStringLiteral("Introducido"), true);
    EXPECT_TRUE(compact.text().isEmpty());
    EXPECT_EQ(compact.toolTip(), QStringLiteral("Manual: Introducido"));
    // The compact form sits tighter around its symbol, and the full one
    // makes room for its label on top of the wider padding.
    EXPECT_LT(SourceBadge::horizontalPadding(true), SourceBadge::horizontalPadding(false));
    // Padding counts on both sides, hence the factor of 2. The full badge must be wider by more
    // than this gap plus the width of one letter, which shows that the label itself takes up room
    // and that the difference is not padding alone.
    const int paddingGap = 2 * (SourceBadge::horizontalPadding(false) - SourceBadge::horizontalPadding(true));
    EXPECT_GT(full.sizeHint().width() - compact.sizeHint().width(),
              paddingGap + full.fontMetrics().horizontalAdvance(QStringLiteral("M")));
    // Equal heights let both forms stand in one row without shifting it.
    EXPECT_EQ(compact.sizeHint().height(), full.sizeHint().height());
}

TEST(MetricTile, ShowsNoDisponibleForAMissingValueWithItsBadge)
{
    // The tile leaves number formatting to its caller. QString::number writes a point whatever the
    // locale, so 12.34 becomes "12.3 W" here. For an unavailable value the tile shows its own text
    // in place of a formatted number.
    const auto watts = [](double v) { return QString::number(v, 'f', 1) + QStringLiteral(" W"); };
    MetricTile tile(QStringLiteral("Potencia de entrada"), SourcedValue::unavailable(QStringLiteral("Sin fuente")),
                    watts, QStringLiteral("bolt.fill"));
    EXPECT_EQ(tile.valueText(), QStringLiteral("No disponible"));
    EXPECT_EQ(tile.toolTip(), QStringLiteral("Sin fuente"));
    const auto* badge = tile.findChild<SourceBadge*>();
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->text(), QStringLiteral("No disponible"));
    EXPECT_EQ(SourceBadge::symbolName(badge->source()), QStringLiteral("minus.circle"));
    const auto* title = tile.findChild<TextLabel*>(QStringLiteral("title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Potencia de entrada"));

    // One call changes the value, the badge and the tooltip together. The badge pointer taken
    // earlier is used again, so the tile must keep its badge widget when the source changes.
    tile.setValue(SourcedValue::make(12.34, DataSource::measured, QStringLiteral("SMC")));
    EXPECT_EQ(tile.valueText(), QStringLiteral("12.3 W"));
    EXPECT_EQ(badge->text(), QStringLiteral("Medido"));
    EXPECT_EQ(tile.toolTip(), QStringLiteral("SMC"));
}

TEST(StatTile, HasExactlyThreeChildrenWithoutFootnoteAndSource)
{
    StatTile plain(QStringLiteral("timer"), QStringLiteral("Tiempo de carga"), QStringLiteral("0 min"));
    EXPECT_EQ(plain.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(), 3);
    StatTile full(QStringLiteral("bolt.fill"), QStringLiteral("Energía total"), QStringLiteral("1,2 kWh"),
                  QStringLiteral("Cobertura 80 %"), DataSource::calculated);
    EXPECT_EQ(full.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(), 5);
    const auto* footnote = full.findChild<TextLabel*>(QStringLiteral("footnote"));
    ASSERT_NE(footnote, nullptr);
    EXPECT_EQ(footnote->text(), QStringLiteral("Cobertura 80 %"));
    const auto* value = full.findChild<NumberText*>(QStringLiteral("value"));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->text(), QStringLiteral("1,2 kWh"));
}

// Tiles side by side are as tall as the tallest: one without a footnote or
// a badge keeps its value on the line of the others'.
TEST(StatTile, TilesOfARowLineUpTheirValuesWithOrWithoutAFootnote)
{
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    auto* full = new StatTile(QStringLiteral("bolt.fill"), QStringLiteral("Energía total"), QStringLiteral("1,2 kWh"),
                              QStringLiteral("Cobertura 80 %"), DataSource::calculated);
    auto* plain = new StatTile(QStringLiteral("timer"), QStringLiteral("Tiempo de carga"), QStringLiteral("0 min"));
    // Equal stretch gives both tiles the same share of the 600 width, and the row takes the height
    // its hint asks for.
    layout->addWidget(full, 1);
    layout->addWidget(plain, 1);
    row.resize(600, row.sizeHint().height());
    row.show();
    ASSERT_EQ(full->height(), plain->height());
    const auto valueTop = [&row](const StatTile* tile) {
        const auto* value = tile->findChild<NumberText*>(QStringLiteral("value"));
        // Positions are mapped to the row, since each value's own y is relative to its parent. The
        // -1 marks a missing value, and the check that the result is at least 0 keeps two missing
        // values from passing as aligned.
        return value ? value->mapTo(&row, QPoint(0, 0)).y() : -1;
    };
    EXPECT_GE(valueTop(plain), 0);
    EXPECT_EQ(valueTop(plain), valueTop(full));
}

TEST(InfoNote, ALongTextWrapsAndGrowsInsteadOfTruncating)
{
    const QString text = QStringLiteral(
        "Usa los valores nominales de la etiqueta del cargador. Si la potencia total "
        "es menor que la suma de puertos, el cargador reparte la potencia entre ellos.");
    InfoNote note(text);
    note.setFixedWidth(220);
    note.show();
    // Lets the layout settle at the fixed width, so that the label's height is the final one.
    QApplication::processEvents();
    const auto* label = note.findChild<TextLabel*>(QStringLiteral("text"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), text);
    EXPECT_TRUE(label->wordWrap());
    // The label must be at least as tall as its wrapped text needs at the width it really got,
    // which is less than 220 if the symbol takes a share. The next check asks for more than two
    // lines' height, so that the text is known to have wrapped.
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    EXPECT_GT(label->height(), 2 * label->fontMetrics().height());
    const auto* symbol = note.findChild<SymbolView*>(QStringLiteral("symbol"));
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->symbolName(), QStringLiteral("info.circle"));
    EXPECT_EQ(symbol->color(), OC::Palette::electric);
}

// In a column, as screens place it, the note is as tall as its lines at the
// width it is given: more when it narrows, fewer again when it widens.
TEST(InfoNote, TakesTheLinesItNeedsAtEachWidthInALayout)
{
    const QString text = QStringLiteral(
        "Usa los valores nominales de la etiqueta del cargador. Si la potencia total "
        "es menor que la suma de puertos, el cargador reparte la potencia entre ellos.");
    QWidget column;
    auto* layout = new QVBoxLayout(&column);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* note = new InfoNote(text, QStringLiteral("info.circle"), OC::Palette::electric, &column);
    layout->addWidget(note);
    // The stretch takes up the rest of the 600 high column. Without it the layout could give the
    // spare height to the note, and its height would no longer tell how many lines it has.
    layout->addStretch(1);
    const auto* label = note->findChild<TextLabel*>(QStringLiteral("text"));
    ASSERT_NE(label, nullptr);
    const QFontMetrics metrics(label->font());
    column.show();

    // Measured without wrapping, this is the height of the whole text on a single line.
    const int oneLine = metrics.boundingRect(text).height();
    std::map<int, int> heights;
    // The width 1200 comes twice, before and after the narrow 160, so the note has to shrink again
    // after growing. The second visit overwrites the first in the map.
    for (const int width : {1200, 160, 1200, 400}) {
        column.resize(width, 600);
        const auto lines = [&] {
            // Works out the expected height independently of the widget, by wrapping the text at
            // the label's current width. It is called anew on each poll, because that width
            // changes while the layout settles. The rectangle is 10,000 high so that height never
            // limits the text.
            return metrics.boundingRect(QRect(0, 0, label->width(), 10'000), Qt::TextWordWrap, text).height();
        };
        // The column settles within a few passes of the event loop.
        ASSERT_TRUE(QTest::qWaitFor([&] { return label->height() == lines() && note->height() == lines(); }, 2000))
            << width << ": label " << label->height() << ", note " << note->height() << ", lines " << lines();
        EXPECT_EQ(note->heightFor(width), lines()) << width;
        heights[width] = note->height();
    }
    EXPECT_EQ(heights[1200], oneLine);
    EXPECT_GT(heights[160], 3 * oneLine);
    EXPECT_GT(heights[400], oneLine);
    EXPECT_LT(heights[400], heights[160]);
    // Asked before it is laid out anew, it answers for the width asked.
    EXPECT_EQ(note->heightFor(160), heights[160]);
}

TEST(DeviceIcon, ShowsTheSymbolTileAndAsksForAModelOnlyOnce)
{
    // The counter is shared by the whole process, so only its difference from this starting value
    // means anything. The test needs a model that nothing in the same run has asked for before;
    // otherwise the first icon would not add 1.
    const int before = DeviceArtwork::lookUps();
    DeviceIcon first(QStringLiteral("laptopcomputer"), 32, QStringLiteral("Mac15,3"));
    EXPECT_FALSE(first.showsArtwork());
    EXPECT_EQ(first.size(), QSize(32, 32));
    EXPECT_EQ(DeviceArtwork::lookUps(), before + 1);
    // The size differs but the model is the same, so the earlier answer is used again: look-ups
    // are remembered by model and not by size.
    DeviceIcon again(QStringLiteral("laptopcomputer"), 64, QStringLiteral("Mac15,3"));
    EXPECT_EQ(DeviceArtwork::lookUps(), before + 1);
    // Without a model there is nothing to look up, and the counter stays where it was.
    DeviceIcon noModel(QStringLiteral("iphone"), 28);
    EXPECT_EQ(DeviceArtwork::lookUps(), before + 1);
    EXPECT_EQ(noModel.symbolName(), QStringLiteral("iphone"));
}

TEST(PillPicker, PressingAPillSelectsItsOptionAndReportsIt)
{
    const AnimationsScope still(false);
    PillPicker picker({QStringLiteral("24 h"), QStringLiteral("7 días"), QStringLiteral("30 días")}, 0);
    picker.show();
    QSignalSpy activated(&picker, &PillPicker::activated);
    // Pills are named by their index from 0, so "pill1" is the second option, and the signal
    // carries the same index.
    auto* second = picker.findChild<QAbstractButton*>(QStringLiteral("pill1"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->text(), QStringLiteral("7 días"));
    QTest::mouseClick(second, Qt::LeftButton);
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.first().first().toInt(), 1);
    EXPECT_EQ(picker.currentIndex(), 1);
    EXPECT_TRUE(second->isChecked());
    EXPECT_FALSE(picker.findChild<QAbstractButton*>(QStringLiteral("pill0"))->isChecked());
    // The selected pill may be pressed again, by mouse or key: it reports the
    // same option and stays selected.
    QTest::mouseClick(second, Qt::LeftButton);
    // The signal reports a press and not a change of selection: the count rises although the index
    // stays at 1. A listener therefore has to accept the same index several times in a row.
    EXPECT_EQ(activated.count(), 2);
    EXPECT_EQ(activated.last().first().toInt(), 1);
    EXPECT_EQ(picker.currentIndex(), 1);
    EXPECT_TRUE(second->isChecked());
    // The key takes the same path as the mouse: a third report and still one checked pill.
    second->setFocus();
    QTest::keyClick(second, Qt::Key_Space);
    EXPECT_EQ(activated.count(), 3);
    EXPECT_TRUE(second->isChecked());
    EXPECT_FALSE(picker.findChild<QAbstractButton*>(QStringLiteral("pill0"))->isChecked());
}

namespace {

// How many of the picker's pixels are the highlight's accent colour.
int highlightedPixels(PillPicker& picker)
{
    // Pending events are handled first, so that the grabbed image shows the latest selection.
    // Pixels are compared exactly, so edges blended with the background do not count, and the
    // result is good for telling none from some but not for measuring the highlight.
    QApplication::processEvents();
    const QImage image = picker.grab().toImage();
    const QRgb accent = OC::Palette::electric.color().rgb();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == accent ? 1 : 0;
    return count;
}

}  // namespace

TEST(PillPicker, AnIndexOfNoPillSelectsNoneUntilOneIsPressed)
{
    const AnimationsScope still(false);
    const QStringList labels{QStringLiteral("7 días"), QStringLiteral("30 días"), QStringLiteral("90 días")};
    const auto checked = [](const PillPicker& picker) {
        // Collects every checked pill and not just the first, so that two pills checked at once
        // would show up as a longer list.
        QList<int> indexes;
        for (int i = 0; i < picker.labels().size(); ++i)
            if (picker.findChild<QAbstractButton*>(QStringLiteral("pill%1").arg(i))->isChecked())
                indexes.append(i);
        return indexes;
    };
    // With three labels the valid indexes are 0 to 2. These are the nearest values outside on
    // either side, -1 and 3, and one further out each way; currentIndex reports all of them as -1.
    for (const int none : {-1, 3, 99, -5}) {
        SCOPED_TRACE(none);
        PillPicker picker(labels, none);
        picker.show();
        EXPECT_EQ(picker.currentIndex(), -1);
        EXPECT_TRUE(checked(picker).isEmpty());
        EXPECT_EQ(highlightedPixels(picker), 0);

        // Goes from none to a valid index and back, so that clearing a selection is checked as
        // well as starting without one. With animations off the highlight is expected to appear
        // and vanish at once.
        picker.setCurrentIndex(1);
        EXPECT_EQ(checked(picker), QList<int>{1});
        EXPECT_GT(highlightedPixels(picker), 0);
        picker.setCurrentIndex(none);
        EXPECT_EQ(picker.currentIndex(), -1);
        EXPECT_TRUE(checked(picker).isEmpty());
        EXPECT_EQ(highlightedPixels(picker), 0);

        // The spy is set up only now, so it counts the press alone and not the calls to
        // setCurrentIndex above.
        QSignalSpy activated(&picker, &PillPicker::activated);
        QTest::mouseClick(picker.findChild<QAbstractButton*>(QStringLiteral("pill2")), Qt::LeftButton);
        EXPECT_EQ(activated.count(), 1);
        EXPECT_EQ(picker.currentIndex(), 2);
        EXPECT_EQ(checked(picker), QList<int>{2});
    }
}

TEST(PillPicker, WithoutOptionsDrawsOnlyTheEmptyTrack)
{
    // Index 0 is already out of range for an empty list, so this also checks that building a
    // picker with no options copes with it.
    PillPicker picker({}, 0);
    picker.show();
    QApplication::processEvents();
    EXPECT_TRUE(picker.findChildren<QAbstractButton*>().isEmpty());
    // Only the track's rim is left: something to draw, yet smaller every way
    // than a picker holding a single pill.
    const PillPicker one({QStringLiteral("24 h")}, 0);
    // A size hint is empty when its width or height is zero or less, so this asks for a track that
    // can be seen, while the two checks after it keep it below the size of one pill.
    EXPECT_FALSE(picker.sizeHint().isEmpty());
    EXPECT_LT(picker.sizeHint().width(), one.sizeHint().width());
    EXPECT_LT(picker.sizeHint().height(), one.sizeHint().height());
}

TEST(Containers, CarryTheirTextsInWidgetProperties)
{
    PageHeader header(QStringLiteral("Historial"), QStringLiteral("Registros guardados"));
    EXPECT_EQ(header.findChild<TextLabel*>(QStringLiteral("title"))->text(), QStringLiteral("Historial"));
    EXPECT_EQ(header.findChild<TextLabel*>(QStringLiteral("subtitle"))->accessibleName(),
              QStringLiteral("Registros guardados"));
    SectionTitle withoutDetail(QStringLiteral("Fuentes de datos"));
    // A title without a caption has no detail label at all, not a hidden or empty one.
    EXPECT_EQ(withoutDetail.findChild<TextLabel*>(QStringLiteral("detail")), nullptr);
    SectionTitle withDetail(QStringLiteral("Dispositivos"), QStringLiteral("3 conectados"));
    EXPECT_EQ(withDetail.findChild<TextLabel*>(QStringLiteral("detail"))->text(), QStringLiteral("3 conectados"));
    // A new caption goes into the same label; a title without one gets it.
    auto* detail = withDetail.findChild<TextLabel*>(QStringLiteral("detail"));
    withDetail.setDetail(QStringLiteral("4 conectados"));
    // Comparing the whole list with the one known pointer shows both that the label was kept and
    // that no second one was added beside it.
    EXPECT_EQ(withDetail.findChildren<TextLabel*>(QStringLiteral("detail")), QList<TextLabel*>{detail});
    EXPECT_EQ(detail->text(), QStringLiteral("4 conectados"));
    withoutDetail.setDetail(QStringLiteral("2 activas"));
    // Here setDetail has to create the label, since the title started without one. The test stops
    // if it did not, because the next line reads through the pointer.
    ASSERT_NE(withoutDetail.findChild<TextLabel*>(QStringLiteral("detail")), nullptr);
    EXPECT_EQ(withoutDetail.findChild<TextLabel*>(QStringLiteral("detail"))->text(), QStringLiteral("2 activas"));
    EmptyStateView empty(QStringLiteral("bell.slash"), QStringLiteral("Sin alertas"),
                         QStringLiteral("Aquí aparecerán los eventos detectados."));
    EXPECT_EQ(empty.findChild<TextLabel*>(QStringLiteral("title"))->text(), QStringLiteral("Sin alertas"));
    EXPECT_EQ(empty.findChild<SymbolView*>(QStringLiteral("symbol"))->color(), OC::Palette::gray);
    StatusPill pill(QStringLiteral("Cargando"), OC::Palette::green);
    EXPECT_EQ(pill.accessibleName(), QStringLiteral("Cargando"));
    Chip chip(QStringLiteral("USB-C"), true);
    EXPECT_EQ(chip.text(), QStringLiteral("USB-C"));
    EXPECT_TRUE(chip.isHighlighted());
}

TEST(Containers, CardAndPageScrollUseTheirInsets)
{
    for (const int padding : {0, 12, 24}) {
        Card card(padding);
        EXPECT_EQ(card.contentLayout()->contentsMargins(), QMargins(padding, padding, padding, padding)) << padding;
    }

    // A page keeps its content off every edge, centred across, with more room
    // above than at the sides, and the cards apart in the order added.
    PageScroll page;
    page.resize(800, 600);
    auto* first = new Card;
    auto* second = new Card;
    // Cards appear in the order they are added, which the indexes in the content layout confirm
    // before anything is shown.
    page.addContent(first);
    page.addContent(second);
    EXPECT_EQ(page.contentLayout()->indexOf(first), 0);
    EXPECT_EQ(page.contentLayout()->indexOf(second), 1);
    page.show();
    const QWidget* content = first->parentWidget();
    ASSERT_NE(content, nullptr);
    // The geometry means nothing until the layout has run, so the test waits until the first card
    // has a width and the second has moved down from the top.
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->width() > 0 && second->y() > 0; }, 2000));
    const QRect a = first->geometry();
    const QRect b = second->geometry();
    EXPECT_GT(a.left(), 0);
    // QRect::right() is left + width - 1, so the room on the right is the content width minus 1
    // minus that value. In a content width of 800, a card from 20 to 779 leaves 800 - 1 - 779 = 20
    // on the right, the same as on the left.
    EXPECT_EQ(a.left(), content->width() - 1 - a.right());
    EXPECT_GT(a.top(), a.left());
    EXPECT_EQ(b.left(), a.left());
    // QRect::bottom() is the last row inside the card, so a second card starting at bottom + 1
    // would touch the first. Being greater than that means a gap.
    EXPECT_GT(b.top(), a.bottom() + 1);
}

TEST(TextLabel, RecoloursWhenTheAppearanceChanges)
{
    const SchemeScope light(ColorScheme::light);
    TextLabel label(QStringLiteral("Ajustes"), OC::Font::body, OC::Palette::textPrimary);
    EXPECT_EQ(label.palette().color(QPalette::WindowText), OC::Palette::textPrimary.resolve(ColorScheme::light));
    // The scheme changes after the label was built, and the palette is read at once without
    // running the event loop. The label must therefore react to the change by itself, within the
    // call to set.
    ActiveScheme::instance().set(ColorScheme::dark);
    EXPECT_EQ(label.palette().color(QPalette::WindowText), OC::Palette::textPrimary.resolve(ColorScheme::dark));
}

}  // namespace
