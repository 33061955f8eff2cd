#pragma once

#include <QWidget>

class ViewEnvironment;

// The history section's screen, created anew each time the section is chosen.
class HistoryView final : public QWidget {
    Q_OBJECT

public:
    explicit HistoryView(ViewEnvironment& env, QWidget* parent = nullptr);
};
