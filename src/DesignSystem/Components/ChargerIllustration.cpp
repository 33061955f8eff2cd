/*
 * Draws a charger from its profile and lays one child widget over each port. The layout functions
 * turn the profile into rectangles in unscaled units, and one transform maps them to the widget
 * for painting, for the shadow and for the cells. setInputs is the entry for changes: it stores
 * the inputs, recomputes the layout, rebuilds the cells if needed, then refreshes names, selection
 * and positions. Painting reads the stored inputs and layout, while the cells supply clicks, focus
 * and accessibility without painting themselves.
 */
#include "DesignSystem/Components/ChargerIllustration.h"

#include "DesignSystem/Components/ButtonAccessible.h"
#include "DesignSystem/Components/InformationRole.h"
#include "DesignSystem/Components/Painting.h"
#include "DesignSystem/FontToken.h"
#include "DesignSystem/OC.h"

#include <QAbstractButton>
#include <QCache>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// These lengths are in unscaled drawing units; the drawing transform applies the scale later.
constexpr qreal kTopFaceHeight = 46;
constexpr qreal kCellPadding = 5;
constexpr qreal kLabelGap = 6;
constexpr qreal kProngWidth = 8;
constexpr qreal kProngHeight = 20;
// How far the prongs reach behind the wall body, which is painted over them so that no gap shows
// at the joint.
constexpr qreal kProngOverlap = 3;
// Room around the drawing for its shadow and glow.
constexpr qreal kShadowMargin = 28;

// Used both to measure the cells and to paint the labels; the two must agree or a label no longer
// fits its cell.
QFont portLabelFont() { return uiFont(10, FontWeight::semibold); }

// The spacing is absolute, not a percentage of the font's own advance. wallLayout measures with
// the same spacing of 3 that paintEvent draws with.
QFont wordmarkFont(qreal spacing, int size = 11, FontWeight weight = FontWeight::heavy)
{
    QFont font = uiFont(size, weight);
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return font;
}

QSizeF socketSize(PortType type) { return type == PortType::usbA ? QSizeF(34, 9) : QSizeF(30, 11); }

// The cell takes the wider of socket and label, so a long id widens it. With a label font 13 high,
// a USB-C cell is 11 + 6 + 13 + 2 * 5 = 40 high and a USB-A cell 38.
QSizeF cellSize(const PortSpec& port)
{
    const QFontMetricsF metrics(portLabelFont());
    const QSizeF socket = socketSize(port.type);
    const qreal width = std::max(socket.width(), metrics.horizontalAdvance(port.id));
    return QSizeF(width + 2 * kCellPadding,
                  socket.height() + kLabelGap + std::ceil(metrics.height()) + 2 * kCellPadding);
}

// Places `ports` in a row from `left`, centred on `centreY`, `spacing` apart;
// returns the right edge.
qreal placeRow(ChargerIllustration::Layout& layout, const QList<PortSpec>& ports, qreal left, qreal centreY,
               qreal spacing)
{
    qreal x = left;
    for (int i = 0; i < ports.size(); ++i) {
        const QSizeF size = cellSize(ports[i]);
        // Each cell is centred by its own height, as USB-A and USB-C cells differ by 2.
        const QRectF cell(x, centreY - size.height() / 2, size.width(), size.height());
        // The port id is the key that painting and the cell widgets look up later, so ids must be
        // unique within a profile.
        layout.cells.insert(ports[i].id, cell);
        const QSizeF socket = socketSize(ports[i].type);
        layout.sockets.insert(ports[i].id, QRectF(cell.center().x() - socket.width() / 2, cell.top() + kCellPadding,
                                                  socket.width(), socket.height()));
        // Spacing goes between cells and not after the last one, so the returned edge is that of
        // the last cell; an empty row returns `left`.
        x += size.width() + (i + 1 < ports.size() ? spacing : 0);
    }
    return x;
}

qreal rowWidth(const QList<PortSpec>& ports, qreal spacing)
{
    qreal width = 0;
    for (const PortSpec& port : ports)
        width += cellSize(port).width();
    // Without the check for an empty list, the count minus one would yield a negative width.
    return ports.isEmpty() ? 0 : width + spacing * static_cast<qreal>(ports.size() - 1);
}

qreal rowHeight(const QList<PortSpec>& ports)
{
    qreal height = 0;
    for (const PortSpec& port : ports)
        height = std::max(height, cellSize(port).height());
    return height;
}

QList<PortSpec> portsOfType(const QList<PortSpec>& ports, PortType type)
{
    QList<PortSpec> result;
    std::copy_if(ports.begin(), ports.end(), std::back_inserter(result),
                 [type](const PortSpec& p) { return p.type == type; });
    return result;
}

// One row of ports in the front, with 18 free at each side and 12 above and below. A row 100 wide
// and 40 high gives a front of 136 by 64 and a natural size of 136 by 110.
ChargerIllustration::Layout deskLayout(const ChargerProfile& profile)
{
    ChargerIllustration::Layout layout;
    const qreal rowH = rowHeight(profile.ports);
    const qreal width = 36 + rowWidth(profile.ports, 10);
    const qreal frontH = 24 + rowH;
    layout.topFace = QRectF(0, 0, width, kTopFaceHeight);
    layout.front = QRectF(0, kTopFaceHeight, width, frontH);
    placeRow(layout, profile.ports, 18, kTopFaceHeight + 12 + rowH / 2, 10);
    layout.natural = QSizeF(width, kTopFaceHeight + frontH);
    return layout;
}

// Splits the ports by type, USB-A first whatever the profile's order. The width is summed from the
// items and must match the steps x takes below. Two USB-A cells of 44 and a USB-C group of 100
// give 44 + 44 + 6 + 100 + 3 * 8 = 218, a panel of 242 and a body of 254.
ChargerIllustration::Layout ankerLayout(const ChargerProfile& profile)
{
    ChargerIllustration::Layout layout;
    const QList<PortSpec> usbA = portsOfType(profile.ports, PortType::usbA);
    const QList<PortSpec> usbC = portsOfType(profile.ports, PortType::usbC);
    // Row items 8 apart: the USB-A cells, a 6-point gap, the framed USB-C group.
    const qreal groupWidth = usbC.isEmpty() ? 0 : 8 + rowWidth(usbC, 6);
    QList<qreal> items;
    for (const PortSpec& port : usbA)
        items << cellSize(port).width();
    // The gap counts as an item of its own, so it also gets a spacing of 8 on each side that has a
    // neighbour.
    items << 6;
    if (!usbC.isEmpty())
        items << groupWidth;
    qreal contentW = 0;
    for (qreal w : items)
        contentW += w;
    contentW += 8 * static_cast<qreal>(items.size() - 1);
    const qreal contentH = std::max(rowHeight(usbA), rowHeight(usbC));
    const qreal panelW = contentW + 24;
    const qreal panelH = contentH + 16;
    const qreal width = panelW + 12;
    const qreal frontH = panelH + 12;
    layout.topFace = QRectF(0, 0, width, kTopFaceHeight);
    layout.front = QRectF(0, kTopFaceHeight, width, frontH);
    layout.innerPanel = QRectF(6, kTopFaceHeight + 6, panelW, panelH);
    const qreal centreY = layout.innerPanel.center().y();
    qreal x = layout.innerPanel.left() + 12;
    if (!usbA.isEmpty())
        x = placeRow(layout, usbA, x, centreY, 8) + 8;
    // Steps over the gap item and the spacing after it. In the example above x starts at 18, the
    // USB-A row ends at 114, and the group begins at 114 + 8 + 14 = 136 and ends at 236, 12 short
    // of the panel's right edge at 248.
    x += 6 + 8;
    if (!usbC.isEmpty()) {
        layout.usbCGroup = QRectF(x, centreY - rowHeight(usbC) / 2, groupWidth, rowHeight(usbC));
        placeRow(layout, usbC, x + 4, centreY, 6);
    }
    layout.natural = QSizeF(width, kTopFaceHeight + frontH);
    return layout;
}

// The visible length of the prongs, 20 - 3 = 17, which is also where the wall and Apple bodies
// start.
qreal prongsHeight() { return kProngHeight - kProngOverlap; }

// Stacks the total and then one port per line, centred in the body. The first loop measures the
// column and the second places it, so both must use the same gap of 8.
ChargerIllustration::Layout wallLayout(const ChargerProfile& profile)
{
    ChargerIllustration::Layout layout;
    const QFontMetricsF metrics(wordmarkFont(3));
    const qreal textW = metrics.horizontalAdvance(ChargerIllustration::totalText(profile.totalMaxWatts));
    const qreal textH = std::ceil(metrics.height());
    qreal columnW = textW;
    qreal columnH = textH;
    for (const PortSpec& port : profile.ports) {
        columnW = std::max(columnW, cellSize(port).width());
        columnH += 8 + cellSize(port).height();
    }
    // Small contents keep a minimum body of 112 by 120: a column 50 wide would need 102 and gets
    // 112, one 80 wide gets 132.
    const qreal width = std::max(112.0, columnW + 52);
    const qreal bodyH = std::max(120.0, columnH + 32);
    const qreal top = prongsHeight();
    layout.prongs = QRectF(width / 2 - (2 * kProngWidth + 30) / 2, 0, 2 * kProngWidth + 30, kProngHeight);
    layout.front = QRectF(0, top, width, bodyH);
    qreal y = layout.front.center().y() - columnH / 2;
    layout.totalTextCentre = QPointF(width / 2, y + textH / 2);
    y += textH;
    for (const PortSpec& port : profile.ports) {
        const QSizeF size = cellSize(port);
        y += 8;
        // A row of a single port, used for its placing of cell and socket; the spacing has no
        // effect here.
        placeRow(layout, {port}, width / 2 - size.width() / 2, y + size.height() / 2, 0);
        y += size.height();
    }
    layout.natural = QSizeF(width, top + bodyH);
    return layout;
}

// The body is a fixed 132 square, with the total above one row of ports. The gap of 14 counts
// towards the column's height only when there are ports, so a total alone sits in the middle.
ChargerIllustration::Layout appleLayout(const ChargerProfile& profile)
{
    ChargerIllustration::Layout layout;
    const qreal width = 132;
    const qreal top = prongsHeight();
    layout.prongs = QRectF(width / 2 - (2 * kProngWidth + 34) / 2, 0, 2 * kProngWidth + 34, kProngHeight);
    layout.front = QRectF(0, top, width, 132);
    const QFontMetricsF metrics(uiFont(12, FontWeight::semibold));
    const qreal textH = std::ceil(metrics.height());
    const qreal rowH = rowHeight(profile.ports);
    const qreal columnH = textH + (profile.ports.isEmpty() ? 0 : 14 + rowH);
    const qreal y = layout.front.center().y() - columnH / 2;
    layout.totalTextCentre = QPointF(width / 2, y + textH / 2);
    const qreal rowW = rowWidth(profile.ports, 12);
    placeRow(layout, profile.ports, width / 2 - rowW / 2, y + textH + 14 + rowH / 2, 12);
    layout.natural = QSizeF(width, top + 132);
    return layout;
}

// A rectangle with square top corners and rounded bottom corners.
QPainterPath bottomRounded(const QRectF& r, qreal radius)
{
    QPainterPath path;
    path.moveTo(r.topLeft());
    path.lineTo(r.topRight());
    path.lineTo(r.right(), r.bottom() - radius);
    // The curve's control point is the corner itself, so the edge leaves and arrives along the
    // straight sides.
    path.quadTo(r.bottomRight(), QPointF(r.right() - radius, r.bottom()));
    path.lineTo(r.left() + radius, r.bottom());
    path.quadTo(r.bottomLeft(), QPointF(r.left(), r.bottom() - radius));
    path.closeSubpath();
    return path;
}

QLinearGradient vertical(const QRectF& r, quint32 top, quint32 bottom)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, colorFromRgb(top));
    g.setColorAt(1, colorFromRgb(bottom));
    return g;
}

QColor white(double alpha) { return colorFromRgb(0xFFFFFF, alpha); }

// The line is centred on the path, half of it outside, and its width of 1 scales with the drawing.
void strokePath(QPainter& painter, const QPainterPath& path, const QColor& color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

// Text drawn as if printed on the top face: tilted back about its
// horizontal centre line.
void drawTiltedText(QPainter& painter, const QRectF& face, const QString& text, const QFont& font, const QColor& color)
{
    painter.save();
    QTransform tilt;
    // Transform steps apply to points in reverse order: the face's centre moves to the origin, the
    // text turns about it, then it moves back. Without the two moves the text would turn about the
    // top of the drawing and shift.
    tilt.translate(face.center().x(), face.center().y());
    tilt.rotate(55, Qt::XAxis);
    tilt.translate(-face.center().x(), -face.center().y());
    // Combining with the current transform keeps the drawing's scale and position; replacing it
    // would draw in widget pixels.
    painter.setTransform(tilt, true);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(face, Qt::AlignCenter, text);
    painter.restore();
}

// A button without chrome over one port cell; the illustration paints it.
// One of the charger's ports, it is read as a radio button, and a screen
// reader's press or toggle is a click, so the caller is told of the choice.
class PortCell : public QAbstractButton {
public:
    explicit PortCell(QWidget* parent) : QAbstractButton(parent)
    {
        ButtonAccessible::use(*this, QAccessible::RadioButton);
    }

protected:
    // Leaving the cell unpainted lets the parent's drawing show through, while the button still
    // takes clicks and focus.
    void paintEvent(QPaintEvent*) override {}
};

// A port cell of a drawing nobody chooses from: it only says which port it
// is and what the port is doing, so it is read as text, not as a control
// that cannot be used.
QWidget* informingCell(QWidget* parent)
{
    auto* cell = new QWidget(parent);
    InformationRole::use(*cell, QAccessible::StaticText);
    return cell;
}

}  // namespace

ChargerIllustration::ChargerIllustration(Inputs inputs, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ChargerIllustration"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The stored inputs and layout are still defaults here; this call fills both and creates the
    // first cells.
    setInputs(std::move(inputs));
}

// One desk charger has a body of its own, chosen by its id; the other desk profiles share the
// plain one.
ChargerIllustration::Body ChargerIllustration::body(const ChargerProfile& profile)
{
    switch (profile.style) {
    case ChargerStyle::desk: return profile.id == QLatin1String("anker.a2683") ? Body::anker : Body::desk;
    case ChargerStyle::wall: return Body::wall;
    case ChargerStyle::appleWall: return Body::apple;
    }
    return Body::desk;
}

ChargerIllustration::Layout ChargerIllustration::layout(const ChargerProfile& profile)
{
    Layout result;
    switch (body(profile)) {
    case Body::anker: result = ankerLayout(profile); break;
    case Body::desk: result = deskLayout(profile); break;
    case Body::wall: result = wallLayout(profile); break;
    case Body::apple: result = appleLayout(profile); break;
    }
    // The helpers leave the body at its default, desk, so it is set here for painting and for the
    // silhouette.
    result.body = body(profile);
    return result;
}

double ChargerIllustration::scaleFactor(double naturalWidth, double scale, std::optional<double> maxWidth)
{
    // Written as a negation so that a width that is not a number also falls back to `scale`, as
    // zero and negative widths do; this avoids dividing by zero.
    if (!maxWidth || !(naturalWidth > 0))
        return scale;
    // A drawing 300 wide with a maximum of 240 and a scale of 1 gets 0.8; with a maximum of 600 it
    // stays at 1.
    return std::min(*maxWidth / naturalWidth, scale);
}

AdaptiveColor ChargerIllustration::glowColor(const QSet<QString>& activePorts, const QSet<QString>& poweredPorts)
{
    if (activePorts.isEmpty() && poweredPorts.isEmpty())
        return OC::Palette::clear;
    // One powered port is enough for green, even when others are merely active.
    return (poweredPorts.isEmpty() ? OC::Palette::electric : OC::Palette::green).withAlpha(0.25);
}

QString ChargerIllustration::portAccessibleName(const PortSpec& port, bool powered, bool lit)
{
    QString name = QStringLiteral("Puerto ") + port.id
                   + (port.type == PortType::usbA ? QStringLiteral(" USB-A") : QStringLiteral(" USB-C"));
    // Charging takes precedence, since callers pass `lit` as true for a powered port too. A
    // powered USB-C port C1 reads "Puerto C1 USB-C, cargando".
    if (powered)
        name += QStringLiteral(", cargando");
    else if (lit)
        name += QStringLiteral(", con dispositivo asignado");
    return name;
}

QString ChargerIllustration::totalText(double watts)
{
    // Truncated toward zero; a total no 64-bit integer holds never comes
    // from the catalog or a validated charger, and is shown as a dash.
    constexpr double limit = 9.2e18;
    // The limit lies just below the largest 64-bit integer, about 9.22e18, because converting a
    // larger value or one that is not finite is undefined. A total of 67.9 passes and shows "67
    // W".
    if (!std::isfinite(watts) || std::abs(watts) >= limit)
        return QStringLiteral("— W");
    return QString::number(static_cast<qint64>(std::trunc(watts))) + QStringLiteral(" W");
}

// A trapezoid whose back edge is inset by 6 % of the width at each side, while its front edge
// keeps the full width to meet the body. For a width of 200 the inset is 12, and the straight back
// edge runs from 22 to 178 between the rounded corners.
QPainterPath ChargerIllustration::topFacePath(const QRectF& r)
{
    const qreal x = r.x(), y = r.y(), w = r.width(), h = r.height();
    const qreal i = 0.06 * w;
    QPainterPath path;
    path.moveTo(x + i + 10, y);
    path.lineTo(x + w - i - 10, y);
    path.quadTo(QPointF(x + w - i, y), QPointF(x + w - i, y + 8));
    path.lineTo(x + w, y + h);
    path.lineTo(x, y + h);
    path.lineTo(x + i, y + 8);
    path.quadTo(QPointF(x + i, y), QPointF(x + i + 10, y));
    path.closeSubpath();
    return path;
}

void ChargerIllustration::setInputs(Inputs inputs)
{
    // Compared before the old inputs are overwritten. Cells are kept while the ports and the
    // presence of a callback stay the same, so a routine update does not destroy a focused button.
    // Callbacks cannot be compared with each other, but a replaced one still works because the
    // click reads the stored one.
    const bool newCells = inputs.profile.ports != m_inputs.profile.ports || m_cells.isEmpty()
                          || static_cast<bool>(inputs.onSelect) != static_cast<bool>(m_inputs.onSelect);
    m_inputs = std::move(inputs);
    m_layout = layout(m_inputs.profile);
    if (newCells)
        rebuildCells();
    for (QWidget* cell : std::as_const(m_cells)) {
        const QString id = cell->property("portID").toString();
        // The search relies on the cells matching the current ports, which the rebuild above
        // ensures; the result is used below without a check for the end.
        const auto it = std::find_if(m_inputs.profile.ports.begin(), m_inputs.profile.ports.end(),
                                     [&id](const PortSpec& p) { return p.id == id; });
        const bool powered = m_inputs.poweredPorts.contains(id);
        const bool lit = powered || m_inputs.activePorts.contains(id);
        cell->setAccessibleName(portAccessibleName(*it, powered, lit));
    }
    showSelection();
    // The new layout or scale can change the size hint. The cells are placed here as well, because
    // no resize event comes when the widget's size stays the same.
    updateGeometry();
    placeCells();
    update();
}

// Deletes the old cells at once and creates one per port, in profile order. The new ones have no
// position until placeCells runs, which setInputs does afterwards.
void ChargerIllustration::rebuildCells()
{
    qDeleteAll(m_cells);
    m_cells.clear();
    for (const PortSpec& port : std::as_const(m_inputs.profile.ports)) {
        QWidget* cell = m_inputs.onSelect ? choosableCell(port.id) : informingCell(this);
        cell->setObjectName(QStringLiteral("port") + port.id);
        // Links the widget to its port: names, selection and geometry are looked up through this
        // property.
        cell->setProperty("portID", port.id);
        // A child created after its parent is already visible stays hidden until it is shown
        // explicitly.
        cell->show();
        m_cells << cell;
    }
}

QWidget* ChargerIllustration::choosableCell(const QString& portID)
{
    auto* cell = new PortCell(this);
    cell->setCheckable(true);
    // Reachable with the Tab key, while a mouse click does not move the focus here.
    cell->setFocusPolicy(Qt::TabFocus);
    // A checkable button has already toggled itself when this signal arrives. Restoring the state
    // afterwards undoes that unless the callback has led to new inputs that select this port.
    connect(cell, &QAbstractButton::clicked, this, [this, portID] {
        if (m_inputs.onSelect)
            m_inputs.onSelect(portID);
        // The selection belongs to the caller: the cell shows it only as told.
        showSelection();
    });
    return cell;
}

void ChargerIllustration::showSelection()
{
    for (QWidget* cell : std::as_const(m_cells)) {
        // Cells that only inform are plain widgets and are skipped. With no selected port the
        // comparison is false for each id, so no button stays checked; setChecked does not emit
        // clicked, so the callback is not run again.
        if (auto* button = qobject_cast<QAbstractButton*>(cell))
            button->setChecked(m_inputs.selectedPort == cell->property("portID").toString());
    }
}

double ChargerIllustration::currentScale() const
{
    return scaleFactor(m_layout.natural.width(), m_inputs.scale, m_inputs.maxWidth);
}

// The margin is added after scaling, so it stays 28 per side at any scale, and `maxWidth` bounds
// the drawing without it. A natural size of 200 by 110 at 0.5 gives 156 by 111.
QSize ChargerIllustration::sizeHint() const
{
    const double s = currentScale();
    return QSize(static_cast<int>(std::ceil(m_layout.natural.width() * s + 2 * kShadowMargin)),
                 static_cast<int>(std::ceil(m_layout.natural.height() * s + 2 * kShadowMargin)));
}

// Maps drawing units to widget pixels with the drawing centred, whatever size the widget gets. In
// the 156 by 111 example the drawing's origin lands at 78 - 50 = 28 and 55.5 - 27.5 = 28, exactly
// the margin.
QTransform ChargerIllustration::drawingTransform() const
{
    const double s = currentScale();
    QTransform transform;
    transform.translate(width() / 2.0, height() / 2.0);
    transform.scale(s, s);
    transform.translate(-m_layout.natural.width() / 2, -m_layout.natural.height() / 2);
    return transform;
}

void ChargerIllustration::placeCells()
{
    const QTransform transform = drawingTransform();
    // Rounds outwards to whole pixels, so the clickable area covers the whole painted cell.
    for (QWidget* cell : std::as_const(m_cells))
        cell->setGeometry(transform.mapRect(m_layout.cells.value(cell->property("portID").toString())).toAlignedRect());
}

void ChargerIllustration::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeCells();
}

// The outline that casts shadow and glow, without the prongs. Top face and front are united so
// that they cast one shadow; the corner radii must match those in paintEvent.
QPainterPath ChargerIllustration::silhouette() const
{
    const Layout& l = m_layout;
    switch (l.body) {
    case Body::anker:
    case Body::desk: return topFacePath(l.topFace).united(bottomRounded(l.front, l.body == Body::anker ? 14 : 12));
    case Body::wall: return Painting::roundedRect(l.front, 22);
    case Body::apple: return Painting::roundedRect(l.front, 30);
    }
    return {};
}

// Looks first at this widget's last image, then in the cache shared by all illustrations, and
// blurs only when both lack the key. The returned reference is to a member that a later call may
// replace.
const QImage& ChargerIllustration::shadows()
{
    const QColor glow = glowColor(m_inputs.activePorts, m_inputs.poweredPorts).color();
    const double s = currentScale();
    // Whatever changes the blurred image has to be part of this key, or a stale image would be
    // drawn.
    const QString key = QStringLiteral("%1x%2|%3|%4|%5|%6|%7")
                            .arg(width())
                            .arg(height())
                            .arg(s)
                            .arg(glow.rgba(), 0, 16)
                            .arg(static_cast<int>(m_layout.body))
                            .arg(m_inputs.profile.id)
                            .arg(m_inputs.profile.ports.size());
    if (key == m_shadowsKey)
        return m_shadows;
    // Screens rebuild their cards on every monitoring tick; the blur is the
    // costly part of a new drawing, so drawings of one look share it.
    static QCache<QString, QImage> shared(8);
    if (const QImage* cached = shared.object(key)) {
        // The cache owns the object and may delete it on a later insert, so a copy is kept;
        // copying an image shares its pixels and is cheap.
        m_shadows = *cached;
        m_shadowsKey = key;
        return m_shadows;
    }
    const QTransform transform = drawingTransform();
    // The outline is mapped to widget pixels first, because the image is as large as the widget
    // and is drawn without the transform.
    const QPainterPath shape = transform.map(silhouette());
    // A drop shadow below, then the glow all around.
    m_shadows = Painting::blurredShape(size(), shape.translated(0, 10 * s), colorFromRgb(0x000000, 0.45), 16 * s);
    const QImage glowImage = Painting::blurredShape(size(), shape, glow, 24 * s);
    {
        // The inner scope ends the painter before the image is copied into the cache below.
        QPainter painter(&m_shadows);
        painter.drawImage(0, 0, glowImage);
    }
    m_shadowsKey = key;
    shared.insert(key, new QImage(m_shadows));
    return m_shadows;
}

// Paints from back to front: shadow and glow, the body for its style, then the ports on top.
void ChargerIllustration::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(drawingTransform());
    const Layout& l = m_layout;

    painter.save();
    // The shadow image is already in widget pixels; the drawing's transform would scale and move
    // it a second time.
    painter.resetTransform();
    painter.drawImage(0, 0, shadows());
    painter.restore();

    QColor labelColor = white(0.6);
    switch (l.body) {
    case Body::desk: {
        const QPainterPath face = topFacePath(l.topFace);
        Painting::fill(painter, face, vertical(l.topFace, 0x4A5163, 0x2B303D));
        strokePath(painter, face, white(0.12));
        // A generic charger shows its total where the others show their manufacturer.
        const QString mark = m_inputs.profile.isGeneric ? totalText(m_inputs.profile.totalMaxWatts)
                                                        : m_inputs.profile.manufacturer.toUpper();
        drawTiltedText(painter, l.topFace, mark, wordmarkFont(4), white(0.35));
        const QPainterPath front = bottomRounded(l.front, 12);
        Painting::fill(painter, front, vertical(l.front, 0x23272F, 0x0E1015));
        strokePath(painter, front, white(0.08));
        break;
    }
    case Body::anker: {
        const QPainterPath face = topFacePath(l.topFace);
        Painting::fill(painter, face, vertical(l.topFace, 0x8C9199, 0x5D626A));
        strokePath(painter, face, white(0.22));
        drawTiltedText(painter, l.topFace, QStringLiteral("ANKER"), wordmarkFont(4), colorFromRgb(0x2E3238, 0.75));
        const QPainterPath front = bottomRounded(l.front, 14);
        Painting::fill(painter, front, vertical(l.front, 0x6E737B, 0x3F434A));
        strokePath(painter, front, white(0.14));
        Painting::fill(painter, Painting::roundedRect(l.innerPanel, 10), vertical(l.innerPanel, 0x1A1C20, 0x050607));
        Painting::strokeInside(painter, l.innerPanel, 10, white(0.10));
        if (!l.usbCGroup.isEmpty())
            Painting::strokeInside(painter, l.usbCGroup, 9, white(0.14));
        break;
    }
    case Body::wall:
    case Body::apple: {
        const bool apple = l.body == Body::apple;
        // Must equal the gap used in the layout: for a wall body the second prong starts 8 + 30 =
        // 38 after the first and ends at the right edge of the 46 wide rectangle.
        const qreal spacing = apple ? 34 : 30;
        for (const qreal x : {l.prongs.left(), l.prongs.left() + kProngWidth + spacing}) {
            const QRectF prong(x, 0, kProngWidth, kProngHeight);
            Painting::fill(painter, Painting::capsule(prong),
                           apple ? vertical(prong, 0xE4E6EA, 0xA3A8B0) : vertical(prong, 0xC9CDD4, 0x7C828C));
        }
        if (apple) {
            QLinearGradient g(l.front.topLeft(), l.front.bottomRight());
            g.setColorAt(0, colorFromRgb(0xFBFBFC));
            g.setColorAt(1, colorFromRgb(0xD5D8DE));
            Painting::fill(painter, Painting::roundedRect(l.front, 30), g);
            Painting::strokeInside(painter, l.front, 30, white(0.8));
            // The light body needs darker port labels than the translucent white used on the
            // others.
            labelColor = colorFromRgb(0x6B7280);
        } else {
            Painting::fill(painter, Painting::roundedRect(l.front, 22), vertical(l.front, 0x3A3F4B, 0x14161B));
            Painting::strokeInside(painter, l.front, 22, white(0.10));
        }
        const QFont font = apple ? uiFont(12, FontWeight::semibold) : wordmarkFont(3);
        painter.setFont(font);
        painter.setPen(apple ? colorFromRgb(0x9CA3AF) : white(0.35));
        // The box serves to centre the text on the point from the layout.
        const QRectF textBox(l.totalTextCentre.x() - 100, l.totalTextCentre.y() - 20, 200, 40);
        painter.drawText(textBox, Qt::AlignCenter, totalText(m_inputs.profile.totalMaxWatts));
        break;
    }
    }

    for (const PortSpec& port : std::as_const(m_inputs.profile.ports)) {
        const QRectF cell = l.cells.value(port.id);
        const QRectF socket = l.sockets.value(port.id);
        const bool powered = m_inputs.poweredPorts.contains(port.id);
        const bool lit = powered || m_inputs.activePorts.contains(port.id);
        const bool selected = m_inputs.selectedPort == port.id;
        const QColor portColor = (powered ? OC::Palette::green : OC::Palette::electric).color();
        if (selected)
            Painting::fill(painter, Painting::roundedRect(cell, 8),
                           Painting::faded(OC::Palette::electric.color(), 0.25));
        const qreal radius = port.type == PortType::usbA ? 2 : 5;
        // The glow comes before the black fill, which covers its inner part so that it shows
        // around the socket; the border goes on last.
        const QPainterPath socketPath = Painting::roundedRect(socket, radius);
        if (lit)
            Painting::glow(painter, socketPath, Painting::faded(portColor, 0.9), 5);
        Painting::fill(painter, socketPath, Qt::black);
        if (lit)
            Painting::strokeInside(painter, socket, radius, portColor, 2);
        else
            Painting::strokeInside(painter, socket, radius, white(0.22), 1);
        if (port.type == PortType::usbA && l.body == Body::anker) {
            // A bar 3 high, raised by 1 from the middle: it runs from 2.5 above the socket's
            // centre to 0.5 below.
            const QRectF tongue(socket.center().x() - 12, socket.center().y() - 1.5 - 1, 24, 3);
            Painting::fill(painter, Painting::roundedRect(tongue, 1), colorFromRgb(0x2F6FE0));
        }
        painter.setFont(portLabelFont());
        painter.setPen(selected ? OC::Palette::electric.color() : labelColor);
        // What remains of the cell under the socket. In a USB-C cell 40 high the label starts at 5
        // + 11 + 6 = 22 and ends at 35, just the 13 of its font.
        const QRectF labelBox(cell.left(), socket.bottom() + kLabelGap, cell.width(),
                              cell.bottom() - kCellPadding - socket.bottom() - kLabelGap);
        painter.drawText(labelBox, Qt::AlignHCenter | Qt::AlignTop, port.id);
    }
}
