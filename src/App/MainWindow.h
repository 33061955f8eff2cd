#pragma once

#include <QMainWindow>

class RootView;
class ViewEnvironment;

// The application's one main window ("main"): the sidebar and the selected
// section's screen, inside the desktop's own window decorations.
class MainWindow final : public QMainWindow {
    Q_OBJECT

public:
    static inline const QString identifier = QStringLiteral("main");
    static constexpr QSize minimumContentSize{980, 640};
    static constexpr QSize defaultSize{1240, 800};

    explicit MainWindow(ViewEnvironment& env, QWidget* parent = nullptr);

    RootView& rootView() const { return *m_rootView; }

signals:
    // Every time the window is shown, including again after it was closed.
    void appeared();

protected:
    void showEvent(QShowEvent* event) override;

private:
    RootView* m_rootView = nullptr;
};
