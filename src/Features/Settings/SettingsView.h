#pragma once

#include <QWidget>

class ViewEnvironment;

// The settings section's screen, created anew each time the section is chosen.
class SettingsView final : public QWidget {
    Q_OBJECT

public:
    explicit SettingsView(ViewEnvironment& env, QWidget* parent = nullptr);
};
