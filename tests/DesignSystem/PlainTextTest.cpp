/*
 * Checks the forms a text takes before it goes into a Qt widget, so that it is shown literally and
 * does not disturb the words around it. The isolation tests compare exact characters first and
 * then lay out a whole sentence to see the real order on the line. The markup tests render the
 * converted text as its destination would and compare the outcome with the input; one list of
 * texts feeds both the rich-text and the tooltip suites. The rest asks real widgets for their
 * shortcut, title, links or accessible name.
 */
#include "DesignSystem/PlainText.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QWindow>

namespace {

// U+2068 opens an isolate whose direction comes from its first strong character; U+2069 closes the
// isolate opened last.
const QChar fsi(0x2068);
const QChar pdi(0x2069);
const QChar lineSeparator(0x2028);

// What a rich-text place (a chart legend, a tooltip taken for markup) shows.
QString shownAsRichText(const QString& markup)
{
    QTextDocument document;
    document.setHtml(markup);
    // toPlainText() reports breaks as \n and non-breaking spaces as ordinary ones, so the markup
    // may use either to preserve the layout of the text.
    return document.toPlainText();
}

// What a tooltip shows: Qt decides from the text whether it is markup.
QString shownAsToolTip(const QString& tip) { return Qt::mightBeRichText(tip) ? shownAsRichText(tip) : tip; }

QString withUnixBreaks(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

struct IsolateCase {
    const char* name;
    QString text;
    QString expected;
};

class Isolation : public ::testing::TestWithParam<IsolateCase> {};

TEST_P(Isolation, WrapsTheTextInOneBalancedIsolate)
{
    EXPECT_EQ(PlainText::isolated(GetParam().text), GetParam().expected);
}

// A pop without an isolate of its own would end the outer one early, so it is dropped. An isolate
// left open gets its own pop, which is why that case ends in two. Breaks become U+2028 because the
// end of a paragraph would also end the isolate.
INSTANTIATE_TEST_SUITE_P(
    Texts, Isolation,
    ::testing::Values(
        IsolateCase{"EmptyStaysEmpty", QString(), QString()},
        IsolateCase{"PlainName", QStringLiteral("iPhone"), fsi + QStringLiteral("iPhone") + pdi},
        IsolateCase{"OverrideStaysInside", QStringLiteral("\u202Eevil"), fsi + QStringLiteral("\u202Eevil") + pdi},
        IsolateCase{"StrayPopIsDropped", QStringLiteral("a\u2069\u202Eb"), fsi + QStringLiteral("a\u202Eb") + pdi},
        IsolateCase{"OwnIsolatesAreKept", QStringLiteral("\u2067ab\u2069c"),
                    fsi + QStringLiteral("\u2067ab\u2069c") + pdi},
        IsolateCase{"UnclosedIsolateIsClosed", QStringLiteral("\u2067ab"),
                    fsi + QStringLiteral("\u2067ab") + pdi + pdi},
        IsolateCase{"NewlineBecomesALineBreak", QStringLiteral("a\nb"),
                    fsi + QStringLiteral("a") + lineSeparator + QStringLiteral("b") + pdi},
        IsolateCase{"CarriageReturnNewlineIsOneBreak", QStringLiteral("a\r\nb"),
                    fsi + QStringLiteral("a") + lineSeparator + QStringLiteral("b") + pdi},
        IsolateCase{"ParagraphSeparatorBecomesALineBreak", QStringLiteral("a\u2029b"),
                    fsi + QStringLiteral("a") + lineSeparator + QStringLiteral("b") + pdi}),
    [](const auto& info) { return std::string(info.param.name); });

struct SentenceCase {
    const char* name;
    QString outside;
};

class IsolatedSentence : public ::testing::TestWithParam<SentenceCase> {};

// The app's words around the name are laid out left to right, each to the
// right of the one before, on one line: nothing in the name reorders them.
// Laid out as a wrapping label lays out plain text, one block a paragraph.
TEST_P(IsolatedSentence, KeepsTheWordsAroundInTheirOrder)
{
    const QString lead = QStringLiteral("¿Eliminar ");
    // The digit matters: it has no strong direction, so after a Hebrew name that is not isolated
    // it would be drawn to the left of the name.
    const QString tail = QStringLiteral(" 2 puertos?");
    const QString sentence = lead + PlainText::isolated(GetParam().outside) + tail;
    QTextDocument document;
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    document.setDefaultTextOption(option);
    document.setPlainText(sentence);
    // Wide enough that lines end only at separators and not by wrapping.
    document.setTextWidth(100'000);
    document.size();  // lays the document out
    // Positions count from the start of the document, but a block's layout counts from the start
    // of the block, hence the subtraction.
    const auto lineAt = [&](qsizetype position) {
        const QTextBlock block = document.findBlock(int(position));
        return std::pair(block, block.layout()->lineForTextPosition(int(position - block.position())));
    };
    const auto x = [&](qsizetype position) {
        const auto [block, line] = lineAt(position);
        return line.cursorToX(int(position - block.position()));
    };
    // Compares neighbouring caret positions from `from` up to and including `to`; the ten
    // characters of the lead give positions 0 to 10. Each part must stay on the line of its first
    // position, but lead and tail may be on different lines when the name holds a break. A failed
    // ASSERT leaves only this lambda, so the tail is still checked after a bad lead.
    const auto checkOrder = [&](qsizetype from, qsizetype to, const char* part) {
        const auto [block, line] = lineAt(from);
        ASSERT_TRUE(line.isValid()) << part;
        for (qsizetype i = from; i < to; ++i) {
            EXPECT_EQ(lineAt(i + 1).first.blockNumber(), block.blockNumber()) << part << " at " << i - from;
            EXPECT_EQ(lineAt(i + 1).second.lineNumber(), line.lineNumber()) << part << " at " << i - from;
            EXPECT_LT(x(i), x(i + 1)) << part << " at " << i - from;
        }
    };
    checkOrder(0, lead.size(), "lead");
    checkOrder(sentence.size() - tail.size(), sentence.size(), "tail");
}

INSTANTIATE_TEST_SUITE_P(Names, IsolatedSentence,
                         ::testing::Values(SentenceCase{"RightToLeftOverride", QStringLiteral("\u202Eevil")},
                                           SentenceCase{"RightToLeftEmbedding", QStringLiteral("\u202Bevil")},
                                           SentenceCase{"HebrewName", QStringLiteral("שלום")},
                                           SentenceCase{"StrayPopThenOverride", QStringLiteral("a\u2069\u202Eevil")},
                                           SentenceCase{"UnclosedRightToLeftIsolate",
                                                        QStringLiteral("\u05D0\u2067evil")},
                                           SentenceCase{"OverrideAfterANewline", QStringLiteral("a\n\u202Eevil")}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlainTextIsolatingFirst, IsolatesOnlyTheFirstOccurrence)
{
    EXPECT_EQ(PlainText::isolatingFirst(QStringLiteral("iPad ha completado la carga; iPad"), QStringLiteral("iPad")),
              PlainText::isolated(QStringLiteral("iPad")) + QStringLiteral(" ha completado la carga; iPad"));
    EXPECT_EQ(PlainText::isolatingFirst(QStringLiteral("Otro texto."), QStringLiteral("iPad")),
              QStringLiteral("Otro texto."));
    // An empty search text would be found at position 0, so it has to count as no match.
    EXPECT_EQ(PlainText::isolatingFirst(QStringLiteral("Texto."), QString()), QStringLiteral("Texto."));
}

struct ShownCase {
    const char* name;
    QString text;
};

// Entities already in the text must come out as typed instead of being decoded, and leading or
// repeated spaces must survive HTML's collapsing of white space.
const auto hostileTexts = ::testing::Values(
    ShownCase{"Bold", QStringLiteral("<b>bold</b>")},
    ShownCase{"Link", QStringLiteral("<a href=\"file:///etc/passwd\">x</a>")},
    ShownCase{"Image", QStringLiteral("<img src=\"/nonexistent/ohmcrest\">")},
    ShownCase{"Ampersand", QStringLiteral("A & B")}, ShownCase{"EscapedLessThan", QStringLiteral("&lt;b&gt; &amp;")},
    ShownCase{"Quotes", QStringLiteral("\"Mi\" 'cargador'")}, ShownCase{"TwoLines", QStringLiteral("Línea 1\nLínea 2")},
    ShownCase{"WindowsLines", QStringLiteral("Línea 1\r\nLínea 2")},
    ShownCase{"RunsOfSpaces", QStringLiteral("  A   B")}, ShownCase{"Plain", QStringLiteral("iPhone de Ana")},
    ShownCase{"DoctypeLead", QStringLiteral("<!DOCTYPE html><p>x</p>")});

class RichTextForm : public ::testing::TestWithParam<ShownCase> {};

TEST_P(RichTextForm, ShowsTheLiteralText)
{
    const QString markup = PlainText::forRichText(GetParam().text);
    // Only the input is normalised: the document reports breaks as \n, so \r\n has to arrive as
    // one break and not two.
    EXPECT_EQ(shownAsRichText(markup), withUnixBreaks(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Texts, RichTextForm, hostileTexts,
                         [](const auto& info) { return std::string(info.param.name); });

class ToolTipForm : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ToolTipForm, ShowsTheLiteralText)
{
    // Both sides are normalised here, as a text shown as plain may keep its own \r\n.
    EXPECT_EQ(withUnixBreaks(shownAsToolTip(PlainText::forToolTip(GetParam().text))), withUnixBreaks(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Texts, ToolTipForm, hostileTexts,
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlainTextToolTip, TextThatCannotBeMarkupIsLeftAsItIs)
{
    for (const QString& text : {QStringLiteral("Sin fuente"), QStringLiteral("Manual: Introducido"),
                                QStringLiteral("Cargador\n65 W · 3 puertos"), QString()})
        EXPECT_EQ(PlainText::forToolTip(text), text) << text.toStdString();
}

TEST(PlainTextMnemonic, AnAmpersandStaysLiteralAndAddsNoShortcut)
{
    for (const QString& name : {QStringLiteral("&Cargador"), QStringLiteral("A & B"), QStringLiteral("A&&B&")}) {
        // Qt reads a single & as the mark of a shortcut and && as one literal character. "A&&B&"
        // covers a pair that is already in the name, where both characters have to reach the
        // reader.
        const QString text = PlainText::forMnemonic(name);
        EXPECT_TRUE(QKeySequence::mnemonic(text).isEmpty()) << name.toStdString();
        QPushButton button(text);
        EXPECT_TRUE(button.shortcut().isEmpty()) << name.toStdString();
        // Assistive technologies read a button's text with its mnemonic marks taken out.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&button);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name), name);
    }
}

TEST(PlainTextWindowTitle, ThePlaceholderIsShownAsTyped)
{
    QWidget window;
    // Qt replaces a lone [*] in a title with the modified marker and takes a doubled one as
    // literal, so both a single one and an adjacent pair are tried.
    window.setWindowTitle(PlainText::forWindowTitle(QStringLiteral("¿Eliminar Mac [*] [*][*]?")));
    window.show();
    // The native window exists only after show(); its title is what remains once Qt has handled
    // the placeholder.
    ASSERT_NE(window.windowHandle(), nullptr);
    EXPECT_EQ(window.windowHandle()->title(), QStringLiteral("¿Eliminar Mac [*] [*][*]?"));
}

TEST(PlainTextLabel, ShowsMarkupAsTextWithoutLinks)
{
    QLabel label(QStringLiteral("<a href=\"file:///etc/passwd\">A & B</a>"));
    // Turns link access on beforehand, so the checks below fail unless makePlain takes it away.
    // Selection by mouse belongs to the same flags and has to remain.
    label.setTextInteractionFlags(Qt::TextBrowserInteraction);
    PlainText::makePlain(label);
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    EXPECT_FALSE(label.openExternalLinks());
    EXPECT_FALSE(label.textInteractionFlags() & (Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard));
    EXPECT_TRUE(label.textInteractionFlags() & Qt::TextSelectableByMouse);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&label);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), label.text());
}

TEST(PlainTextMessageBox, EveryLabelIsPlainAndOpensNoLink)
{
    QMessageBox box;
    box.setText(QStringLiteral("<a href=\"file:///etc/passwd\">x</a>"));
    // Set before makePlain, because the box creates the label for this text only when it receives
    // one.
    box.setInformativeText(QStringLiteral("<b>bold</b>"));
    PlainText::makePlain(box);
    const auto labels = box.findChildren<QLabel*>();
    int withText = 0;
    for (const QLabel* label : labels) {
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
        EXPECT_FALSE(label->openExternalLinks()) << label->objectName().toStdString();
        withText += label->text().isEmpty() ? 0 : 1;
    }
    // Counts the main and the informative text. It also keeps the loop above from passing merely
    // because no labels were found.
    EXPECT_EQ(withText, 2);
}

}  // namespace
