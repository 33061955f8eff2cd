#pragma once

#include <QWidget>

class ViewEnvironment;

// The about section's screen, created anew each time the section is chosen.
class AboutView final : public QWidget {
    Q_OBJECT

public:
    explicit AboutView(ViewEnvironment& env, QWidget* parent = nullptr);
};
