#pragma once

#include <QMainWindow>

// The application's one main window ("main"). Its sections arrive with the
// application shell; until then it is an empty frame.
class MainWindow final : public QMainWindow {
    Q_OBJECT

public:
    static inline const QString identifier = QStringLiteral("main");
    static constexpr QSize minimumContentSize{980, 640};
    static constexpr QSize defaultSize{1240, 800};

    explicit MainWindow(QWidget* parent = nullptr);

signals:
    // Every time the window is shown, including again after it was closed.
    void appeared();

protected:
    void showEvent(QShowEvent* event) override;
};
