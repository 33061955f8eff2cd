#pragma once

#include <QWidget>

class ViewEnvironment;

// The statistics section's screen, created anew each time the section is chosen.
class StatisticsView final : public QWidget {
    Q_OBJECT

public:
    explicit StatisticsView(ViewEnvironment& env, QWidget* parent = nullptr);
};
