/*
 * Builds a centred column of symbol, title and value, with a footnote and a badge where given,
 * over a rounded background. All content is fixed in the constructor: the tile keeps no pointers
 * to its children and has no setters, so showing another value takes a new tile. The layout owns
 * the arrangement, and paintEvent() draws just the background.
 */
#include "DesignSystem/Components/StatTile.h"

#include "DesignSystem/Components/NumberText.h"
#include "DesignSystem/Components/Painting.h"
#include "DesignSystem/Components/SourceBadge.h"
#include "DesignSystem/Components/SymbolView.h"
#include "DesignSystem/Components/TextLabel.h"
#include "DesignSystem/OC.h"

#include <QPainter>
#include <QVBoxLayout>

StatTile::StatTile(const QString& symbol, const QString& title, const QString& value,
                   const std::optional<QString>& footnote, const std::optional<DataSource>& source, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("StatTile"));
    // Expanding in height as well lets a tile grow to the height of its row; the stretch at the
    // end of the column takes the extra space.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(4);

    auto* icon = new SymbolView(symbol, 18, OC::Palette::electric);
    icon->setObjectName(QStringLiteral("symbol"));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto* titleLabel = new TextLabel(title, OC::Font::caption, OC::Palette::textSecondary);
    titleLabel->setObjectName(QStringLiteral("title"));
    column->addWidget(titleLabel, 0, Qt::AlignHCenter);
    // The value can shrink to 0.6 of its font size, so text 100 wide lets the tile narrow until 60
    // is left for it.
    auto* valueText = new NumberText(value, OC::Font::metricSmall.font(), OC::Palette::textPrimary, 0.6);
    valueText->setObjectName(QStringLiteral("value"));
    valueText->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    valueText->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Added without an alignment, unlike the symbol and title, so it gets the column's full width
    // and centres the text itself. That full width is what its shrinking is measured against.
    column->addWidget(valueText);
    if (footnote) {
        auto* note = new TextLabel(*footnote, uiFont(10), OC::Palette::textSecondary);
        note->setObjectName(QStringLiteral("footnote"));
        note->setAlignment(Qt::AlignHCenter);
        // Wrapping lets a long note grow downwards instead of forcing the tile wider. Like the
        // value it fills the column, so centring is set on the label and not in the layout.
        note->setWordWrap(true);
        column->addWidget(note);
    }
    if (source) {
        // No origin is passed, so the badge's tooltip is built from the source's label alone.
        auto* badge = new SourceBadge(*source);
        column->addWidget(badge, 0, Qt::AlignHCenter);
    }
    // Tiles of a row share its height: from the top, their symbols, titles
    // and values line up whether or not a footnote or a badge follows.
    column->addStretch(1);
}

void StatTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Painting::fill(painter, Painting::roundedRect(rect(), 12), OC::Palette::navyRaised.color());
}
