/*
 * Checks that a text field follows the height of its text within set limits. The static line count
 * is tested on its own first, for a given font, width and wrap option; the field tests then show a
 * real widget and read its shown lines, and the table also its pixel height. They share one body
 * font, because the expected counts depend on its character widths.
 */
#include "DesignSystem/Components/GrowingTextEdit.h"
#include "DesignSystem/OC.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>

#include <ostream>

namespace {

struct WrapCase {
    const char* name;
    QString text;
    int width;
    int lines;
};

void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class WrappedLines : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrappedLines, CountEveryParagraphAndEveryWrap)
{
    const WrapCase& c = GetParam();
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    EXPECT_EQ(GrowingTextEdit::wrappedLines(c.text, OC::Font::body.font(), c.width, option), c.lines);
}

// The trailing space keeps repeated copies apart, so a line can also break between two of them.
const QString sentence = QStringLiteral("Se carga por la noche en la mesa del salón ");

// Empty paragraphs count too: "a", two blanks and "b" make 4. The 60 letters without a space make
// 4 lines only if 15 to 19 of them fit into 120.
INSTANTIATE_TEST_SUITE_P(Table, WrappedLines,
                         ::testing::Values(WrapCase{"EmptyTakesOneLine", QString(), 300, 1},
                                           WrapCase{"OneWord", QStringLiteral("Notas"), 300, 1},
                                           WrapCase{"ThreeParagraphs", QStringLiteral("a\nb\nc"), 300, 3},
                                           WrapCase{"EmptyParagraphsCount", QStringLiteral("a\n\n\nb"), 300, 4},
                                           WrapCase{"ALongParagraphWraps", sentence.repeated(3), 300, 3},
                                           WrapCase{"TheSameParagraphWiderTakesFewer", sentence.repeated(3), 900, 1},
                                           WrapCase{"AWordLongerThanTheLineBreaksAnywhere",
                                                    QString(60, QLatin1Char('x')), 120, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

struct GrowCase {
    const char* name;
    QString text;
    int shownLines;
    bool scrolls = false;
};

void PrintTo(const GrowCase& c, std::ostream* os) { *os << c.name; }

class GrowingField : public ::testing::TestWithParam<GrowCase> {};

// The field is as tall as its text between two and four lines; it grows and
// shrinks line by line and a longer text scrolls.
TEST_P(GrowingField, IsAsTallAsItsTextBetweenTwoAndFourLines)
{
    const GrowCase& c = GetParam();
    GrowingTextEdit field(2, 4);
    field.setFont(OC::Font::body.font());
    field.resize(320, field.height());
    field.show();
    const int twoLines = field.height();
    EXPECT_EQ(field.shownLines(), 2);

    field.setPlainText(QStringLiteral("1\n2\n3"));
    // Takes the height of one line from the field itself, as the third line is the only
    // difference. No events are processed before this, so setPlainText must resize the field
    // before it returns.
    const int lineHeight = field.height() - twoLines;
    EXPECT_GT(lineHeight, 10);

    // The field stands at three lines here, so the two-line cases make it shrink and the four-line
    // ones make it grow.
    field.setPlainText(c.text);
    QApplication::processEvents();
    EXPECT_EQ(field.shownLines(), c.shownLines);
    // With four lines shown this is twoLines + 2 * lineHeight, for the text of seven lines as
    // well.
    EXPECT_EQ(field.height(), twoLines + (c.shownLines - 2) * lineHeight);
    // Only a text longer than four lines scrolls.
    EXPECT_EQ(field.verticalScrollBar()->isVisible(), c.scrolls);
}

INSTANTIATE_TEST_SUITE_P(Table, GrowingField,
                         ::testing::Values(GrowCase{"Empty", QString(), 2}, GrowCase{"OneLine", QStringLiteral("a"), 2},
                                           GrowCase{"ThreeLines", QStringLiteral("a\nb\nc"), 3},
                                           GrowCase{"FourLines", QStringLiteral("a\nb\nc\nd"), 4},
                                           GrowCase{"SevenLinesScroll", QStringLiteral("a\nb\nc\nd\ne\nf\ng"), 4, true},
                                           GrowCase{"AWrappedParagraph", sentence.repeated(2), 2},
                                           GrowCase{"AParagraphWrappedOntoThreeLines", sentence.repeated(3), 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GrowingTextEdit, ANarrowerFieldWrapsOntoMoreLines)
{
    GrowingTextEdit field(2, 4);
    field.setFont(OC::Font::body.font());
    field.setPlainText(sentence.repeated(2));
    field.resize(700, field.height());
    field.show();
    QApplication::processEvents();
    EXPECT_EQ(field.shownLines(), 2);
    // Passing the current height back changes only the width, so a new line count comes from
    // rewrapping alone. At 200 the text reaches the limit of four lines, and widening must bring
    // it back to the minimum of two.
    field.resize(200, field.height());
    QApplication::processEvents();
    EXPECT_EQ(field.shownLines(), 4);
    field.resize(700, field.height());
    QApplication::processEvents();
    EXPECT_EQ(field.shownLines(), 2);
}

}  // namespace
