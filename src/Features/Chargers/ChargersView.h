#pragma once

#include <QWidget>

class ViewEnvironment;

// The chargers section's screen, created anew each time the section is chosen.
class ChargersView final : public QWidget {
    Q_OBJECT

public:
    explicit ChargersView(ViewEnvironment& env, QWidget* parent = nullptr);
};
