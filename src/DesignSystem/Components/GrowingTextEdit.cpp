#include "DesignSystem/Components/GrowingTextEdit.h"

#include <QEvent>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// The height of one line as the plain-text layout stacks them: leading
// included.
qreal lineHeight(const QFont& font)
{
    QTextLayout layout(QStringLiteral("X"), font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLeadingIncluded(true);
    line.setLineWidth(1000);
    layout.endLayout();
    return line.height();
}

}  // namespace

GrowingTextEdit::GrowingTextEdit(int minimumLines, int maximumLines, QWidget* parent)
    : QPlainTextEdit(parent),
      m_minimumLines(std::max(1, minimumLines)),
      m_maximumLines(std::max(m_minimumLines, maximumLines))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QPlainTextEdit::textChanged, this, &GrowingTextEdit::fit);
    fit();
}

int GrowingTextEdit::wrappedLines(const QString& text, const QFont& font, qreal width, const QTextOption& option)
{
    int lines = 0;
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    for (const QString& paragraph : paragraphs) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(std::max<qreal>(1, width));
            ++lines;
        }
        layout.endLayout();
    }
    return std::max(1, lines);
}

void GrowingTextEdit::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    // A new width can wrap the text onto another number of lines.
    fit();
}

void GrowingTextEdit::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fit();
}

void GrowingTextEdit::fit()
{
    const qreal margin = document()->documentMargin();
    const qreal width = viewport()->width() - 2 * margin;
    const int lines = wrappedLines(toPlainText(), font(), width, document()->defaultTextOption());
    m_shownLines = std::clamp(lines, m_minimumLines, m_maximumLines);
    // The editor deems its text to fit only with a pixel to spare below the
    // bottom margin; without it a scroll bar would show at four lines.
    const int height = int(std::ceil(m_shownLines * lineHeight(font()) + 2 * margin)) + 1 + 2 * frameWidth();
    if (minimumHeight() != height || maximumHeight() != height)
        setFixedHeight(height);
}
