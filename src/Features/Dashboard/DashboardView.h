#pragma once

#include <QWidget>

class ViewEnvironment;

// The dashboard section's screen, created anew each time the section is chosen.
class DashboardView final : public QWidget {
    Q_OBJECT

public:
    explicit DashboardView(ViewEnvironment& env, QWidget* parent = nullptr);
};
