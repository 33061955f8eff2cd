#include "DesignSystem/Components/InfoNote.h"

#include "DesignSystem/Components/SymbolView.h"
#include "DesignSystem/Components/TextLabel.h"

#include <QHBoxLayout>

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
    auto* label = new TextLabel(text, OC::Font::caption, OC::Palette::textSecondary);
    label->setObjectName(QStringLiteral("text"));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
    row->addWidget(label, 1);
}
