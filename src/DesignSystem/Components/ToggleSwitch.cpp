/*
 * Draws a checkable button as a sliding switch. QAbstractButton keeps the checked state, and
 * painting derives the track colour and the knob's side from it, without a transition between the
 * two.
 */
#include "DesignSystem/Components/ToggleSwitch.h"

#include "DesignSystem/Components/ButtonAccessible.h"
#include "DesignSystem/Components/Painting.h"
#include "DesignSystem/OC.h"

#include <QPainter>

namespace {
constexpr int kWidth = 32;
constexpr int kHeight = 18;
constexpr qreal kInset = 2;
}  // namespace

ToggleSwitch::ToggleSwitch(QWidget* parent) : QAbstractButton(parent)
{
    // Read as a check box; a screen reader's toggle is a click, so whoever
    // listens for clicks hears it as they hear the pointer.
    ButtonAccessible::use(*this, QAccessible::CheckBox);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ToggleSwitch::sizeHint() const { return QSize(kWidth, kHeight); }

void ToggleSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The track keeps its size and is centred when the widget is larger: in a width of 40 it
    // starts at x = 4.
    const QRectF track =
        QRectF(0, 0, kWidth, kHeight).translated(QRectF(rect()).center() - QPointF(kWidth, kHeight) / 2);
    QColor fill = isChecked() ? OC::Palette::electric.color() : OC::Palette::navyRaised.color();
    if (!isEnabled())
        fill = Painting::faded(fill, 0.5);
    Painting::fill(painter, Painting::capsule(track), fill);
    // The off track gets an outline, since its fill is a subdued surface colour.
    if (!isChecked())
        Painting::strokeInside(painter, track, kHeight / 2.0, OC::Palette::stroke.color());
    // Drawn after the fill and the outline so that the focus ring lies on top of them.
    if (hasFocus())
        Painting::strokeInside(painter, track, kHeight / 2.0, OC::Palette::electric.withAlpha(0.5).color(), 2);

    // The knob is 18 - 2 * 2 = 14 wide. In a track starting at 0 its left edge is at 2 when off
    // and at 32 - 2 - 14 = 16 when on.
    const qreal knob = kHeight - 2 * kInset;
    const qreal x = isChecked() ? track.right() - kInset - knob : track.left() + kInset;
    QPainterPath knobPath;
    knobPath.addEllipse(QRectF(x, track.top() + kInset, knob, knob));
    Painting::fill(painter, knobPath, OC::Palette::white.color());
    if (!isChecked()) {
        painter.setPen(QPen(OC::Palette::stroke.color(), 1));
        painter.drawPath(knobPath);
    }
}
