#pragma once

#include <QApplication>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>
#include <QWidget>

// One notch down of the mouse wheel over `target`'s middle, delivered as the
// window system delivers it (spontaneous): Qt then hands out wheel focus and
// passes a wheel the target ignores on to its parents, as it does for the user.
inline void wheelNotch(QWidget* target)
{
    const QPoint middle = target->rect().center();
    QWheelEvent event(middle, target->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(target, &event);
}
