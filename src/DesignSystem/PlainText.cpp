/*
 * Converts outside text into forms that Qt's text handling shows literally. Each function serves
 * one way of reading text: bidirectional layout, rich text, tooltips, mnemonics or window titles.
 * The conversions are not interchangeable, and applying one twice shows the escapes or doubles the
 * marks. The makePlain() functions instead set up the widgets, leaving their text unchanged.
 */
#include "DesignSystem/PlainText.h"

#include <QLabel>
#include <QMessageBox>

namespace PlainText {

namespace {

constexpr char16_t leftToRightIsolate = 0x2066;
constexpr char16_t rightToLeftIsolate = 0x2067;
constexpr char16_t firstStrongIsolate = 0x2068;
constexpr char16_t popDirectionalIsolate = 0x2069;
constexpr char16_t lineSeparator = 0x2028;
constexpr char16_t paragraphSeparator = 0x2029;

// The characters of the bidirectional class "paragraph separator": each
// ends every isolate and override open before it.
bool endsParagraph(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x1C || c == 0x1D || c == 0x1E || c == 0x85 || c == paragraphSeparator;
}

bool opensIsolate(char16_t c) { return c == leftToRightIsolate || c == rightToLeftIsolate || c == firstStrongIsolate; }

}  // namespace

QString isolated(const QString& text)
{
    // An empty text stays empty rather than becoming two invisible marks, so callers can still
    // test for it.
    if (text.isEmpty())
        return text;
    QString result;
    result.reserve(text.size() + 2);
    result += QChar(firstStrongIsolate);
    // Counts the isolates the text itself has opened and not yet closed.
    int open = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (endsParagraph(c)) {
            // CR LF is one break.
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            result += QChar(lineSeparator);
        } else if (opensIsolate(c)) {
            ++open;
            result += QChar(c);
        } else if (c == popDirectionalIsolate) {
            // One that closes nothing of the text's own would close ours.
            if (open == 0)
                continue;
            --open;
            result += QChar(c);
        } else {
            // Embedding and override marks are copied too: the closing mark of the surrounding
            // isolate also ends their effect.
            result += QChar(c);
        }
    }
    // Closes what the text left open before the last mark closes ours: a text with two unmatched
    // openings ends in three closing marks.
    for (; open > 0; --open)
        result += QChar(popDirectionalIsolate);
    result += QChar(popDirectionalIsolate);
    return result;
}

QString isolatingFirst(const QString& sentence, const QString& part)
{
    // The match is exact and case-sensitive; an empty or absent part leaves the sentence
    // unchanged.
    const qsizetype at = part.isEmpty() ? -1 : sentence.indexOf(part);
    if (at < 0)
        return sentence;
    return sentence.left(at) + isolated(part) + sentence.mid(at + part.size());
}

QString forRichText(const QString& text)
{
    QString result;
    result.reserve(text.size() + text.size() / 8);
    bool spaceCollapses = true;  // at the start of a line, or after a space
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool space = c == u' ';
        switch (c.unicode()) {
        case u'&': result += QLatin1String("&amp;"); break;
        case u'<': result += QLatin1String("&lt;"); break;
        case u'>': result += QLatin1String("&gt;"); break;
        case u'"': result += QLatin1String("&quot;"); break;
        case u'\r':
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            // CR LF, a lone CR and a lone LF each give one break.
            [[fallthrough]];
        case u'\n':
        case lineSeparator:
        case paragraphSeparator: result += QLatin1String("<br>"); break;
        // Rich text collapses runs of spaces. Three spaces between two words become one ordinary
        // space, where the line may wrap, and two non-breaking ones.
        case u' ': result += spaceCollapses ? QLatin1String("&nbsp;") : QLatin1String(" "); break;
        default: result += c; break;
        }
        // After CR LF, c still holds the CR, so the pair counts as a line break here.
        const bool lineBreak = c == u'\r' || c == u'\n' || c == lineSeparator || c == paragraphSeparator;
        spaceCollapses = space || lineBreak;
    }
    return result;
}

QString forToolTip(const QString& text)
{
    // Without '<' and '&' Qt cannot take the text for markup.
    if (!text.contains(u'<') && !text.contains(u'&'))
        return text;
    // The enclosing tag makes Qt read the result as markup, so the escapes are decoded instead of
    // shown.
    return QStringLiteral("<qt>") + forRichText(text) + QStringLiteral("</qt>");
}

QString forMnemonic(const QString& text) { return QString(text).replace(u'&', QStringLiteral("&&")); }

QString forWindowTitle(const QString& text)
{
    // Qt shows a doubled placeholder as one literal "[*]".
    return QString(text).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

void makePlain(QLabel& label)
{
    label.setTextFormat(Qt::PlainText);
    label.setOpenExternalLinks(false);
    // Only the link flags are removed; others, such as selecting text by mouse, stay as the caller
    // set them.
    label.setTextInteractionFlags(label.textInteractionFlags()
                                  & ~(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard));
    // Without a name of its own a label is read with its '&' taken for mnemonics.
    label.setAccessibleName(label.text());
}

void makePlain(QMessageBox& box)
{
    box.setTextFormat(Qt::PlainText);
    // Reaches only labels that exist now, and copies their present texts as accessible names.
    for (QLabel* label : box.findChildren<QLabel*>())
        makePlain(*label);
}

}  // namespace PlainText
