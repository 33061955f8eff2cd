#include "DesignSystem/Components/WheelGuard.h"

#include <QEvent>
#include <QWidget>

WheelGuard::WheelGuard(QWidget* control) : QObject(control) {}

void WheelGuard::apply(QWidget* control)
{
    // Wheel focus would hand the control focus on the first notch, and with
    // it the rest of the scroll.
    control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(new WheelGuard(control));
}

bool WheelGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel || static_cast<QWidget*>(watched)->hasFocus())
        return false;
    // Unhandled and ignored, the wheel goes up to the parents: the page scrolls.
    event->ignore();
    return true;
}
