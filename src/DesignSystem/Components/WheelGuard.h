#pragma once

#include <QObject>

class QWidget;

// Keeps a picker, stepper or slider on a scrolling page from taking the
// wheel meant for the page: while the control lacks focus the wheel passes
// on to what holds it, and the wheel never gives it focus (strong focus).
// A click or Tab focuses it, and then the wheel changes it as usual.
class WheelGuard final : public QObject {
    Q_OBJECT

public:
    // Guards `control` for its whole life; the guard is its child.
    static void apply(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WheelGuard(QWidget* control);
};
