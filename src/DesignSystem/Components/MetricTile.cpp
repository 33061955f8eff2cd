/*
 * Builds a tile from a title row, a number and a provenance badge, and keeps the last two up to
 * date. The constructor lays out the children and then calls setValue(), the same path that later
 * updates take, so first and later values look alike. setValue() turns the value into text through
 * the stored formatter and passes text, colour, font and origin on to the children. The tile
 * itself paints just the rounded background beneath them.
 */
#include "DesignSystem/Components/MetricTile.h"

#include "DesignSystem/Components/NumberText.h"
#include "DesignSystem/Components/Painting.h"
#include "DesignSystem/Components/SourceBadge.h"
#include "DesignSystem/Components/SymbolView.h"
#include "DesignSystem/Components/TextLabel.h"
#include "DesignSystem/OC.h"
#include "DesignSystem/PlainText.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

MetricTile::MetricTile(const QString& title, const SourcedValue& value, Formatter format,
                       const std::optional<QString>& symbol, QWidget* parent)
    : QWidget(parent), m_format(std::move(format))
{
    setObjectName(QStringLiteral("MetricTile"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);

    auto* header = new QHBoxLayout;
    header->setSpacing(4);
    if (symbol) {
        auto* icon = new SymbolView(*symbol, OC::Font::caption.pixelSize, OC::Palette::electric);
        icon->setObjectName(QStringLiteral("symbol"));
        header->addWidget(icon);
    }
    auto* titleLabel = new TextLabel(title, OC::Font::caption, OC::Palette::textSecondary);
    titleLabel->setObjectName(QStringLiteral("title"));
    header->addWidget(titleLabel);
    header->addStretch(1);
    column->addLayout(header);

    m_value = new NumberText(QString(), OC::Font::metricSmall.font(), OC::Palette::textPrimary, 0.7);
    m_value->setObjectName(QStringLiteral("value"));
    column->addWidget(m_value);

    m_badge = new SourceBadge(value.source, value.origin);
    column->addWidget(m_badge, 0, Qt::AlignLeft);
    // Runs last because it uses m_value, m_badge and m_format; m_value was created with no text,
    // so this call gives the tile its first number.
    setValue(value);
}

QString MetricTile::valueText(const SourcedValue& value, const Formatter& format)
{
    // The formatter is called just for a present value, so it needs no case for a missing one. It
    // must hold a callable by then: an empty std::function throws when called.
    return value.value ? format(*value.value) : QStringLiteral("No disponible");
}

void MetricTile::setValue(const SourcedValue& value)
{
    const bool present = value.value.has_value();
    m_value->setText(valueText(value, m_format));
    // Colour and font are set on each call, in both directions, so a tile that went from a number
    // to the placeholder gets its metric look back with the next number.
    m_value->setTextColor(present ? OC::Palette::textPrimary : OC::Palette::gray);
    m_value->setTextFont(present ? OC::Font::metricSmall.font() : OC::Font::body.font());
    m_badge->setSource(value.source, value.origin);
    setToolTip(PlainText::forToolTip(value.origin));
}

QString MetricTile::valueText() const { return m_value->text(); }

void MetricTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Painting::fill(painter, Painting::roundedRect(rect(), 12), OC::Palette::navyRaised.color());
}
