#include "Features/Shell/SidebarRow.h"

#include "DesignSystem/OC.h"
#include "DesignSystem/Symbols.h"
#include "Features/Shell/SidebarRowAccessible.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int rowHeight = 38;
constexpr int horizontalPadding = 12;
constexpr int symbolFrame = 22;
constexpr int spacing = 12;

// The capsule with the unread count: white on red, translucent white on the
// selected row.
class Badge final : public QLabel {
public:
    explicit Badge(QWidget* parent) : QLabel(parent)
    {
        setObjectName(QStringLiteral("unreadBadge"));
        setFont(uiFont(11, FontWeight::bold));
        setAlignment(Qt::AlignCenter);
        setContentsMargins(7, 2, 7, 2);
    }

    void setOnSelected(bool onSelected)
    {
        m_onSelected = onSelected;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor fill = m_onSelected ? OC::Palette::white.withAlpha(0.25).color() : OC::Palette::red.color();
        const QRectF box = rect();
        QPainterPath capsule;
        capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
        painter.fillPath(capsule, fill);
        painter.setPen(OC::Palette::white.color());
        painter.setFont(font());
        painter.drawText(box, Qt::AlignCenter, text());
    }

private:
    bool m_onSelected = false;
};

}  // namespace

SidebarRow::SidebarRow(SidebarItem item, QWidget* parent) : QAbstractButton(parent), m_item(item)
{
    SidebarRowAccessible::install();
    setObjectName(QStringLiteral("sidebarRow_") + storedForm(item));
    setText(title(item));
    setAccessibleName(title(item));
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    setFixedHeight(rowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    connect(&ActiveScheme::instance(), &ActiveScheme::changed, this, qOverload<>(&QWidget::update));

    if (item == SidebarItem::alerts) {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(horizontalPadding, 0, horizontalPadding, 0);
        layout->addStretch(1);
        m_badge = new Badge(this);
        m_badge->hide();
        layout->addWidget(m_badge, 0, Qt::AlignVCenter);
    }
}

void SidebarRow::setSelected(bool selected)
{
    const bool changed = selected != isChecked();
    setChecked(selected);
    if (changed) {
        QAccessibleEvent event(this, selected ? QAccessible::SelectionAdd : QAccessible::SelectionRemove);
        QAccessible::updateAccessibility(&event);
    }
    if (m_badge)
        static_cast<Badge*>(m_badge)->setOnSelected(selected);
    update();
}

void SidebarRow::setBadge(const std::optional<QString>& text)
{
    if (!m_badge)
        return;
    m_badge->setText(text.value_or(QString()));
    m_badge->setAccessibleName(text.value_or(QString()));
    m_badge->setVisible(text.has_value());
}

QSize SidebarRow::sizeHint() const
{
    const QFontMetrics metrics(uiFont(14, FontWeight::semibold));
    return {horizontalPadding * 2 + symbolFrame + spacing + metrics.horizontalAdvance(text()), rowHeight};
}

void SidebarRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool selected = isChecked();
    const QRectF box = rect();

    if (selected) {
        // The accent fill with its soft glow, drawn by hand: one graphics
        // effect per widget would also blur the text.
        const QColor accent = OC::Palette::electric.color();
        for (int ring = 6; ring >= 1; --ring) {
            QColor glow = accent;
            glow.setAlphaF(0.35 * 0.18 * (7 - ring) / 6.0);
            QPainterPath halo;
            const QRectF spread = box.adjusted(-ring * 0.5, -ring * 0.5 + 2, ring * 0.5, ring * 0.5 + 2);
            halo.addRoundedRect(spread, 10 + ring * 0.5, 10 + ring * 0.5);
            painter.fillPath(halo, glow);
        }
        QPainterPath fill;
        fill.addRoundedRect(box, 10, 10);
        painter.fillPath(fill, accent);
    }

    QColor foreground = selected ? OC::Palette::white.color() : OC::Palette::textPrimary.color();
    if (!selected)
        foreground.setAlphaF(foreground.alphaF() * 0.85);

    const QRectF symbolRect(horizontalPadding, (box.height() - 15) / 2, symbolFrame, 15);
    Symbols::paint(painter, symbolRect, symbol(m_item), foreground);

    painter.setPen(foreground);
    painter.setFont(uiFont(14, selected ? FontWeight::semibold : FontWeight::medium));
    const qreal textLeft = horizontalPadding + symbolFrame + spacing;
    qreal textRight = box.width() - horizontalPadding;
    if (m_badge && m_badge->isVisible())
        textRight = m_badge->geometry().left() - spacing;
    painter.drawText(QRectF(textLeft, 0, std::max<qreal>(0, textRight - textLeft), box.height()),
                     Qt::AlignVCenter | Qt::AlignLeft, text());
}
