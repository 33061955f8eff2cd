#pragma once

#include <QWidget>

class ViewEnvironment;

// The devices section's screen, created anew each time the section is chosen.
class DevicesView final : public QWidget {
    Q_OBJECT

public:
    explicit DevicesView(ViewEnvironment& env, QWidget* parent = nullptr);
};
