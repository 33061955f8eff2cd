#include "DesignSystem/Components/ButtonStyle.h"

#include "DesignSystem/Components/Painting.h"
#include "DesignSystem/OC.h"
#include "DesignSystem/Symbols.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionToolButton>

namespace {

const char* const roleProperty = "ohmcrestButtonRole";
const char* const sizeProperty = "ohmcrestControlSize";
const char* const symbolProperty = "ohmcrestButtonSymbol";
const char* const symbolSizeProperty = "ohmcrestButtonSymbolSize";

// The corner radius of every styled button, as rounded as the text fields
// and pickers beside them.
constexpr qreal cornerRadius = 6;
// Room at the trailing edge of a tool button whose press opens its menu,
// for the arrow that says so.
constexpr int menuArrowRoom = 14;
constexpr int menuArrowSize = 7;

template <typename T>
T propertyOf(const QWidget* widget, const char* name, T fallback)
{
    const QVariant value = widget ? widget->property(name) : QVariant();
    return value.isValid() ? static_cast<T>(value.toInt()) : fallback;
}

ButtonRole roleOf(const QWidget* widget) { return propertyOf(widget, roleProperty, ButtonRole::standard); }
ControlSize sizeOf(const QWidget* widget) { return propertyOf(widget, sizeProperty, ControlSize::regular); }

// The widget style with the roles on top: it paints the prominent fill, leaves
// out the chrome of links, colours the label by role and sizes small buttons.
// Colours are resolved while painting, so a change of appearance needs only a
// repaint.
class RoleStyle final : public QProxyStyle {
public:
    RoleStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element == PE_PanelButtonCommand) {
            const ButtonRole role = roleOf(widget);
            if (role == ButtonRole::link)
                return;
            // A disabled main action looks like any disabled button.
            if (role == ButtonRole::prominent && (option->state & State_Enabled))
                paintProminent(*option, *painter);
            else
                paintBordered(*option, *painter);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        if (control == CC_ToolButton) {
            const auto* tool = qstyleoption_cast<const QStyleOptionToolButton*>(option);
            if (tool && opensMenuAtOnce(*tool)) {
                paintMenuToolButton(*tool, *painter, widget);
                return;
            }
        }
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_PushButtonLabel) {
            if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
                QStyleOptionButton label = *button;
                recolour(label, widget);
                QProxyStyle::drawControl(element, &label, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                           const QWidget* widget) const override
    {
        if (type == CT_PushButton) {
            // Room for the focus frame only: a link sits flush with its text.
            if (roleOf(widget) == ButtonRole::link)
                return contents + QSize(4, 6);
            if (sizeOf(widget) == ControlSize::small)
                return contents + QSize(14, 6);
        }
        if (type == CT_ToolButton) {
            const auto* tool = qstyleoption_cast<const QStyleOptionToolButton*>(option);
            if (tool && opensMenuAtOnce(*tool))
                return QProxyStyle::sizeFromContents(type, option, contents, widget) + QSize(menuArrowRoom, 0);
        }
        return QProxyStyle::sizeFromContents(type, option, contents, widget);
    }

private:
    // A tool button that opens its menu when pressed: the widget style draws
    // its arrow over the corner of the label and the frame, with no room
    // made for it.
    static bool opensMenuAtOnce(const QStyleOptionToolButton& tool)
    {
        return (tool.features & QStyleOptionToolButton::HasMenu)
               && !(tool.features & QStyleOptionToolButton::MenuButtonPopup);
    }

    // The panel across the whole button, the label in it short of the
    // trailing room, and the arrow centred in that room.
    void paintMenuToolButton(const QStyleOptionToolButton& tool, QPainter& painter, const QWidget* widget) const
    {
        QStyleOptionToolButton panel = tool;
        panel.features &= ~QStyleOptionToolButton::HasMenu;
        proxy()->drawPrimitive(PE_PanelButtonTool, &panel, &painter, widget);
        const int frame = proxy()->pixelMetric(PM_DefaultFrameWidth, &tool, widget);
        const QRect inner = tool.rect.adjusted(frame, frame, -frame, -frame);
        QStyleOptionToolButton label = panel;
        label.rect = inner.adjusted(0, 0, -menuArrowRoom, 0);
        proxy()->drawControl(CE_ToolButtonLabel, &label, &painter, widget);
        QStyleOption arrow = tool;
        arrow.rect = QRect(label.rect.right() + 1 + (menuArrowRoom - menuArrowSize) / 2,
                           inner.center().y() - menuArrowSize / 2, menuArrowSize, menuArrowSize);
        arrow.rect = visualRect(tool.direction, tool.rect, arrow.rect);
        proxy()->drawPrimitive(PE_IndicatorArrowDown, &arrow, &painter, widget);
    }

    // The design system's own button: a raised fill with a hairline edge,
    // darker while pressed, a ring while it has the keyboard's focus.
    static void paintBordered(const QStyleOption& option, QPainter& painter)
    {
        QColor fill = OC::Palette::navyRaised.color();
        if (option.state & (State_Sunken | State_On))
            fill = fill.darker(108);
        else if ((option.state & State_MouseOver) && (option.state & State_Enabled))
            fill = fill.darker(103);
        const QRectF box = QRectF(option.rect).adjusted(0, 1, -1, 0);
        Painting::fill(painter, Painting::roundedRect(box, cornerRadius), fill);
        const bool focusRing = (option.state & State_HasFocus) && (option.state & State_KeyboardFocusChange);
        Painting::strokeInside(painter, box, cornerRadius,
                               focusRing ? OC::Palette::electric.color() : OC::Palette::stroke.color(),
                               focusRing ? 1.5 : 1);
    }

    static void paintProminent(const QStyleOption& option, QPainter& painter)
    {
        QColor fill = ButtonStyle::prominentFill().color();
        if (option.state & (State_Sunken | State_On))
            fill = fill.darker(115);
        else if (option.state & State_MouseOver)
            fill = fill.lighter(108);
        // The same box as the style's bordered buttons.
        const QRectF box = QRectF(option.rect).adjusted(0, 1, -1, 0);
        Painting::fill(painter, Painting::roundedRect(box, cornerRadius), fill);
        if ((option.state & State_HasFocus) && (option.state & State_KeyboardFocusChange))
            Painting::strokeInside(painter, box, cornerRadius, fill.darker(140), 1.5);
    }

    static void recolour(QStyleOptionButton& label, const QWidget* widget)
    {
        const ButtonRole role = roleOf(widget);
        const bool enabled = label.state & State_Enabled;
        if (const auto color = ButtonStyle::textColor(role); color && enabled) {
            QColor text = color->color();
            if (role == ButtonRole::link && (label.state & State_Sunken))
                text = Painting::faded(text, 0.6);
            label.palette.setColor(QPalette::ButtonText, text);
        }
        const QString symbol = widget ? widget->property(symbolProperty).toString() : QString();
        if (!symbol.isEmpty()) {
            const int size = propertyOf(widget, symbolSizeProperty, 16);
            label.icon = Symbols::icon(symbol, label.palette.color(QPalette::ButtonText), size);
        }
    }
};

// One style for every styled button, owned by the application.
QStyle* roleStyle()
{
    static QPointer<RoleStyle> style;
    if (!style) {
        style = new RoleStyle;
        style->setParent(QCoreApplication::instance());
    }
    return style;
}

}  // namespace

void ButtonStyle::apply(QAbstractButton& button, ButtonRole role, ControlSize size)
{
    button.setProperty(roleProperty, int(role));
    button.setProperty(sizeProperty, int(size));
    if (size == ControlSize::small)
        button.setFont(OC::Font::caption.font());
    if (role == ButtonRole::link) {
        if (auto* push = qobject_cast<QPushButton*>(&button))
            push->setFlat(true);
        button.setCursor(Qt::PointingHandCursor);
    }
    if (button.style() != roleStyle())
        button.setStyle(roleStyle());
    button.updateGeometry();
    button.update();
}

void ButtonStyle::setSymbol(QPushButton& button, const QString& symbol, int size)
{
    button.setProperty(symbolProperty, symbol);
    button.setProperty(symbolSizeProperty, size);
    // Sizes the button; the style paints the symbol in the text's colour.
    button.setIcon(Symbols::icon(symbol, OC::Palette::textPrimary.color(), size));
    button.setIconSize(QSize(size, size));
    if (button.style() != roleStyle())
        button.setStyle(roleStyle());
    button.update();
}

ButtonRole ButtonStyle::role(const QAbstractButton& button) { return roleOf(&button); }

ControlSize ButtonStyle::size(const QAbstractButton& button) { return sizeOf(&button); }

std::optional<AdaptiveColor> ButtonStyle::textColor(ButtonRole role)
{
    switch (role) {
    case ButtonRole::standard: return std::nullopt;
    case ButtonRole::prominent: return OC::Palette::white;
    case ButtonRole::destructive: return OC::Palette::red;
    case ButtonRole::link: return OC::Palette::electric;
    }
    return std::nullopt;
}

AdaptiveColor ButtonStyle::prominentFill() { return OC::Palette::electric; }
