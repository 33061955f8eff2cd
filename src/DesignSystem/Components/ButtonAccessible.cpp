#include "DesignSystem/Components/ButtonAccessible.h"

#include <QAbstractButton>
#include <QToolButton>

#include <mutex>

namespace {

// The role a button asked for; a button without it is left to Qt.
constexpr char roleProperty[] = "ohmcrestAccessibleRole";

QAccessibleInterface* accessibleFor(const QString&, QObject* object)
{
    auto* button = qobject_cast<QAbstractButton*>(object);
    if (!button)
        return nullptr;
    const QVariant role = button->property(roleProperty);
    return role.isValid() ? new ButtonAccessible(button, static_cast<QAccessible::Role>(role.toInt())) : nullptr;
}

}  // namespace

ButtonAccessible::ButtonAccessible(QAbstractButton* button, QAccessible::Role role) : QAccessibleWidget(button, role) {}

void ButtonAccessible::use(QAbstractButton& button, QAccessible::Role role)
{
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(accessibleFor); });
    button.setProperty(roleProperty, static_cast<int>(role));
}

QAccessible::State ButtonAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = button()->isCheckable();
    state.checked = button()->isCheckable() && button()->isChecked();
    state.pressed = button()->isDown();
    return state;
}

QStringList ButtonAccessible::actionNames() const
{
    QStringList names;
    if (widget()->isEnabled()) {
        if (opensMenu())
            names << showMenuAction();
        names << pressAction();
        if (button()->isCheckable())
            names << toggleAction();
    }
    return names + QAccessibleWidget::actionNames();
}

void ButtonAccessible::doAction(const QString& action)
{
    if (action != pressAction() && action != toggleAction() && action != showMenuAction()) {
        QAccessibleWidget::doAction(action);
        return;
    }
    if (!widget()->isEnabled())
        return;
    if (opensMenu()) {
        // The menu runs a loop of its own, which a click would run inside
        // this action: the screen reader would wait for its answer until the
        // menu closed. It opens once the answer is out, to be read and used.
        QMetaObject::invokeMethod(static_cast<QToolButton*>(button()), &QToolButton::showMenu, Qt::QueuedConnection);
        return;
    }
    button()->click();
}

QAbstractButton* ButtonAccessible::button() const { return static_cast<QAbstractButton*>(widget()); }

bool ButtonAccessible::opensMenu() const
{
    const auto* tool = qobject_cast<const QToolButton*>(button());
    return tool && tool->menu() && tool->popupMode() == QToolButton::InstantPopup;
}
