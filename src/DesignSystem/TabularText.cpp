/*
 * Measures and paints text whose digits sit in cells of equal width. Measuring and drawing split
 * the text into the same runs and move forward by the same amounts, so the measured width is where
 * drawing ends; change both together.
 */
#include "DesignSystem/TabularText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace {

// Only '0' to '9' count, the same characters digitAdvance() measures; digits of other scripts are
// set as ordinary text.
bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Calls `run(start, length, isDigit)` for each maximal run of digits or of
// other characters.
template <typename Run>
void forEachRun(const QString& text, Run run)
{
    // "12:05" gives the runs (0, 2, digits), (2, 1, other) and (3, 2, digits); empty text never
    // calls `run`.
    qsizetype start = 0;
    while (start < text.size()) {
        const bool digits = isAsciiDigit(text[start]);
        qsizetype end = start + 1;
        while (end < text.size() && isAsciiDigit(text[end]) == digits)
            ++end;
        run(start, end - start, digits);
        start = end;
    }
}

}  // namespace

qreal TabularText::digitAdvance(const QFont& font)
{
    const QFontMetricsF metrics(font);
    qreal widest = 0;
    for (char c = '0'; c <= '9'; ++c)
        widest = std::max(widest, metrics.horizontalAdvance(QLatin1Char(c)));
    return widest;
}

qreal TabularText::width(const QString& text, const QFont& font)
{
    const QFontMetricsF metrics(font);
    const qreal cell = digitAdvance(font);
    qreal total = 0;
    forEachRun(text, [&](qsizetype start, qsizetype length, bool digits) {
        // Other characters are measured as a whole run, which keeps the kerning between them.
        total += digits ? cell * static_cast<qreal>(length) : metrics.horizontalAdvance(text.mid(start, length));
    });
    return total;
}

void TabularText::draw(QPainter& painter, const QPointF& origin, const QString& text, const QFont& font)
{
    const QFontMetricsF metrics(font);
    const qreal cell = digitAdvance(font);
    painter.save();
    painter.setFont(font);
    qreal x = origin.x();
    forEachRun(text, [&](qsizetype start, qsizetype length, bool digits) {
        if (!digits) {
            const QString part = text.mid(start, length);
            painter.drawText(QPointF(x, origin.y()), part);
            x += metrics.horizontalAdvance(part);
            return;
        }
        for (qsizetype i = start; i < start + length; ++i) {
            const qreal advance = metrics.horizontalAdvance(text[i]);
            // Half the spare width goes on each side: a digit 6 wide in a cell of 10 starts 2 to
            // the right.
            painter.drawText(QPointF(x + (cell - advance) / 2, origin.y()), QString(text[i]));
            x += cell;
        }
    });
    painter.restore();
}
