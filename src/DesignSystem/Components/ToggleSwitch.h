#pragma once

#include <QAbstractButton>

// An on/off switch: a capsule track, accent-filled while on, with a white
// knob at the side of its state. Checkable; a click or Space toggles it.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
