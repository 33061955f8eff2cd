#pragma once

#include <QWidget>

class ViewEnvironment;

// The alerts section's screen, created anew each time the section is chosen.
class AlertsView final : public QWidget {
    Q_OBJECT

public:
    explicit AlertsView(ViewEnvironment& env, QWidget* parent = nullptr);
};
