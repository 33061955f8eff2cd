#include "DesignSystem/Components/InformationRole.h"

#include <QAccessibleWidget>
#include <QWidget>

#include <mutex>

namespace {

// The role a widget asked for; a widget without it is left to Qt.
constexpr char roleProperty[] = "ohmcrestInformationRole";

QAccessibleInterface* accessibleFor(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    const QVariant role = widget->property(roleProperty);
    return role.isValid() ? new QAccessibleWidget(widget, static_cast<QAccessible::Role>(role.toInt())) : nullptr;
}

}  // namespace

namespace InformationRole {

void use(QWidget& widget, QAccessible::Role role)
{
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(accessibleFor); });
    widget.setProperty(roleProperty, static_cast<int>(role));
}

}  // namespace InformationRole
