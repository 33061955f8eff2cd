#include "DesignSystem/Components/InfoNote.h"

#include "DesignSystem/Components/SymbolView.h"
#include "DesignSystem/Components/TextLabel.h"

#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

namespace {
constexpr int spacing = 8;
}

InfoNote::InfoNote(const QString& text, const QString& symbol, AdaptiveColor color, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("InfoNote"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    // The symbol takes the caption's size, standing at the first line.
    auto* icon = new SymbolView(symbol, OC::Font::caption.pixelSize + 2, color);
    icon->setObjectName(QStringLiteral("symbol"));
    row->addWidget(icon, 0, Qt::AlignTop);
    m_symbol = icon;
    m_label = new TextLabel(text, OC::Font::caption, OC::Palette::textSecondary);
    m_label->setObjectName(QStringLiteral("text"));
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(m_label, 1);
}

int InfoNote::heightFor(int width) const
{
    return std::max(m_symbol->sizeHint().height(), textHeight(width - m_symbol->sizeHint().width() - spacing));
}

void InfoNote::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A wrapping label asks for the height of a width it guesses, often lines
    // more than it needs; give it the lines of the width it really has.
    const int height = textHeight(m_label->width());
    if (height != m_label->height() || m_label->minimumHeight() != height)
        m_label->setFixedHeight(height);
}

int InfoNote::textHeight(int textWidth) const
{
    // Measured from the text alone: the label's own answer never falls below
    // its present fixed height, so it would not shrink when the note widens.
    const QRect lines = m_label->fontMetrics().boundingRect(QRect(0, 0, std::max(1, textWidth), QWIDGETSIZE_MAX),
                                                            Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                                                            m_label->text());
    const QMargins margins = m_label->contentsMargins();
    return lines.height() + margins.top() + margins.bottom() + 2 * m_label->margin();
}
