#pragma once

#include "Features/Alerts/AlertsScreenText.h"

#include <QWidget>

#include <functional>

class QToolButton;
class TextLabel;

// A rule's threshold: its label and a pair of buttons that move the value
// one step down or up, never out of range. The value lives elsewhere (a
// setting): it is read through `read` and each step is written through
// `write`; call refresh() when it changes. Screen readers use it as a spin
// box whose every change takes the buttons' steps.
class ThresholdStepper final : public QWidget {
    Q_OBJECT
public:
    ThresholdStepper(AlertsScreenText::Threshold threshold, std::function<double()> read,
                     std::function<void(double)> write, QWidget* parent = nullptr);

    const AlertsScreenText::Threshold& threshold() const { return m_threshold; }
    double value() const { return m_read(); }
    QString labelText() const;
    QToolButton* downButton() const { return m_down; }
    QToolButton* upButton() const { return m_up; }

    void refresh();
    void step(bool up);
    // Steps toward `target` as far as whole steps go, in one write.
    void stepToward(double target);

private:
    AlertsScreenText::Threshold m_threshold;
    std::function<double()> m_read;
    std::function<void(double)> m_write;
    TextLabel* m_label;
    QToolButton* m_down;
    QToolButton* m_up;
};
