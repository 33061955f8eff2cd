#include "DesignSystem/Components/InfoNote.h"

#include "DesignSystem/Components/SymbolView.h"
#include "DesignSystem/Components/TextLabel.h"

#include <QHBoxLayout>
#include <QLabel>

InfoNote::InfoNote(const QString& text, const QString& symbol, AdaptiveColor color, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("InfoNote"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // The symbol takes the caption's size, standing at the first line.
    auto* icon = new SymbolView(symbol, OC::Font::caption.pixelSize + 2, color);
    icon->setObjectName(QStringLiteral("symbol"));
    row->addWidget(icon, 0, Qt::AlignTop);
    m_label = new TextLabel(text, OC::Font::caption, OC::Palette::textSecondary);
    m_label->setObjectName(QStringLiteral("text"));
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(m_label, 1);
}

void InfoNote::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A wrapping label asks for the height of a width it guesses, often lines
    // more than it needs; give it the lines of the width it really has.
    const int height = m_label->heightForWidth(m_label->width());
    if (height > 0 && height != m_label->height())
        m_label->setFixedHeight(height);
}
