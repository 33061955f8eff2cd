/*
 * Draws a sidebar row by hand from one number, the highlight, which runs from 0 to 1 and sets both
 * the strength of the fill and the blend of the foreground colour. setSelected changes the checked
 * state at once and lets the highlight follow, by animation or in a single step. Each new
 * highlight value repaints the row and emits highlightChanged. A click does not select the row by
 * itself: the owner answers it by calling setSelected.
 */
#include "Features/Shell/SidebarRow.h"

#include "DesignSystem/Components/Painting.h"
#include "DesignSystem/OC.h"
#include "DesignSystem/PlainText.h"
#include "DesignSystem/Symbols.h"
#include "Features/Shell/SidebarRowAccessible.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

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
        // The capsule is painted over the whole label, so these margins, counted in the label's
        // size hint, give the text its room.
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
        // A radius of half the height makes the ends semicircles: a box 18 high gets a radius of
        // 9.
        capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
        painter.fillPath(capsule, fill);
        painter.setPen(OC::Palette::white.color());
        painter.setFont(font());
        painter.drawText(box, Qt::AlignCenter, text());
    }

private:
    bool m_onSelected = false;
};

// `from` turned towards `to` by `amount` (0 to 1).
QColor mixed(const QColor& from, const QColor& to, qreal amount)
{
    // Linear in each channel, alpha included: an alpha of 0.85 mixed halfway towards 1 gives
    // 0.925.
    const auto mix = [amount](float a, float b) { return a + (b - a) * float(amount); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()), mix(from.blueF(), to.blueF()),
                            mix(from.alphaF(), to.alphaF()));
}

}  // namespace

SidebarRow::SidebarRow(SidebarItem item, QWidget* parent) : QAbstractButton(parent), m_item(item)
{
    // Done before the row can be asked for its accessible interface, so that it does not answer as
    // a plain button.
    SidebarRowAccessible::install();
    setObjectName(QStringLiteral("sidebarRow_") + storedForm(item));
    setText(title(item));
    setAccessibleName(title(item));
    // Checkable only to hold the selection. nextCheckState is overridden to do nothing, so a click
    // leaves the state alone until setSelected changes it.
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    setFixedHeight(rowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    connect(&ActiveScheme::instance(), &ActiveScheme::changed, this, qOverload<>(&QWidget::update));

    // The layout holds only the badge, pushed to the right by the stretch; the symbol and the
    // title are painted, not laid out.
    if (item == SidebarItem::alerts) {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(horizontalPadding, 0, horizontalPadding, 0);
        layout->addStretch(1);
        m_badge = new Badge(this);
        m_badge->hide();
        layout->addWidget(m_badge, 0, Qt::AlignVCenter);
    }
}

void SidebarRow::setSelected(bool selected, bool animated)
{
    // Taken before setChecked overwrites the old state, so assistive technologies are told of real
    // changes only, not of repeated calls.
    const bool changed = selected != isChecked();
    setChecked(selected);
    if (changed) {
        QAccessibleEvent event(this, selected ? QAccessible::SelectionAdd : QAccessible::SelectionRemove);
        QAccessible::updateAccessibility(&event);
    }
    // The cast holds because the constructor is the one place that sets m_badge, and it creates a
    // Badge.
    if (m_badge)
        static_cast<Badge*>(m_badge)->setOnSelected(selected);
    const qreal target = selected ? 1.0 : 0.0;
    // Stopped first, or a motion still running towards the old target would overwrite the value
    // set below.
    if (m_animation)
        m_animation->stop();
    // A row that is hidden, or already at its target, has no motion to show, so the highlight is
    // set directly.
    if (!animated || !OC::Motion::animationsEnabled() || !isVisible() || m_highlight == target) {
        setHighlight(target);
        return;
    }
    // Created on the first animated change and reused afterwards; the row owns it.
    if (!m_animation) {
        m_animation = new QVariantAnimation(this);
        m_animation->setDuration(OC::Motion::standard.durationMs);
        m_animation->setEasingCurve(OC::Motion::standard.curve);
        connect(m_animation, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& value) { setHighlight(value.toReal()); });
    }
    // Starts from where the highlight is now, not from 0 or 1: a row deselected at 0.4 fades from
    // 0.4 to 0 without a jump.
    m_animation->setStartValue(m_highlight);
    m_animation->setEndValue(target);
    m_animation->start();
}

void SidebarRow::setHighlight(qreal highlight)
{
    // Without this check an unchanged value would still repaint the row and its shadow.
    if (highlight == m_highlight)
        return;
    m_highlight = highlight;
    update();
    emit highlightChanged();
}

QRectF SidebarRow::highlightRect(const QSize& size) { return QRectF(QPointF(0, 0), QSizeF(size)); }

void SidebarRow::setBadge(const std::optional<QString>& text)
{
    // Rows without a badge ignore the call, so callers need not check the section.
    if (!m_badge)
        return;
    m_badge->setText(text.value_or(QString()));
    m_badge->setAccessibleName(text.value_or(QString()));
    m_badge->setVisible(text.has_value());
}

void SidebarRow::setNote(const std::optional<QString>& note)
{
    setToolTip(note ? PlainText::forToolTip(*note) : QString());
    setAccessibleDescription(note.value_or(QString()));
}

QSize SidebarRow::sizeHint() const
{
    // Measured in the weight of the selected row, so that selecting a row does not change its
    // hint. The badge is not counted in the width.
    const QFontMetrics metrics(uiFont(14, FontWeight::semibold));
    return {horizontalPadding * 2 + symbolFrame + spacing + metrics.horizontalAdvance(text()), rowHeight};
}

void SidebarRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool selected = isChecked();
    const QRectF box = rect();

    // The fill fades in and out with the highlight; its shadow reaches
    // past the row, so the sidebar paints that beneath it.
    if (m_highlight > 0)
        Painting::fill(painter, Painting::roundedRect(highlightRect(size()), 10),
                       Painting::faded(OC::Palette::electric.color(), m_highlight));

    QColor idle = OC::Palette::textPrimary.color();
    idle.setAlphaF(idle.alphaF() * 0.85);
    // At highlight 0 this is the text colour at 85 % of its opacity, at 1 it is white, and in
    // between it keeps pace with the fill.
    const QColor foreground = mixed(idle, OC::Palette::white.color(), m_highlight);

    // Centred in the row's height: (38 - 15) / 2 puts the symbol 11.5 from the top.
    const QRectF symbolRect(horizontalPadding, (box.height() - 15) / 2, symbolFrame, 15);
    Symbols::paint(painter, symbolRect, symbol(m_item), foreground);

    painter.setPen(foreground);
    // The weight follows the checked state and so switches at once, while the colour moves with
    // the highlight.
    painter.setFont(uiFont(14, selected ? FontWeight::semibold : FontWeight::medium));
    const qreal textLeft = horizontalPadding + symbolFrame + spacing;
    qreal textRight = box.width() - horizontalPadding;
    // The title gives way to a badge that is showing: one whose left edge is at 180 ends the text
    // at 168. A hidden badge leaves it the full width.
    if (m_badge && m_badge->isVisible())
        textRight = m_badge->geometry().left() - spacing;
    // The width is kept from going negative when the badge leaves no room for the title.
    painter.drawText(QRectF(textLeft, 0, std::max<qreal>(0, textRight - textLeft), box.height()),
                     Qt::AlignVCenter | Qt::AlignLeft, text());
}
