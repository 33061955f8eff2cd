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

namespace {

const char* const roleProperty = "ohmcrestButtonRole";
const char* const sizeProperty = "ohmcrestControlSize";
const char* const symbolProperty = "ohmcrestButtonSymbol";
const char* const symbolSizeProperty = "ohmcrestButtonSymbolSize";

// The corner radius of the widget style's own buttons, so that a prominent
// button matches its neighbours.
constexpr qreal cornerRadius = 3;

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
            if (role == ButtonRole::prominent && (option->state & State_Enabled)) {
                paintProminent(*option, *painter);
                return;
            }
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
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
        return QProxyStyle::sizeFromContents(type, option, contents, widget);
    }

private:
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

void ButtonStyle::apply(QPushButton& button, ButtonRole role, ControlSize size)
{
    button.setProperty(roleProperty, int(role));
    button.setProperty(sizeProperty, int(size));
    if (size == ControlSize::small)
        button.setFont(OC::Font::caption.font());
    if (role == ButtonRole::link) {
        button.setFlat(true);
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
