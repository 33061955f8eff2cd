#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QWidget;

// A view's refresh that runs at once while the view is visible and, asked
// for while it is hidden (its window closed, the tray panel shut, never shown
// yet), runs once when the view is next shown, before it is drawn: nothing is
// worked out for a view nobody sees, and what appears is current.
class VisibleRefresh {
public:
    VisibleRefresh(QWidget* view, std::function<void()> refresh);
    ~VisibleRefresh();
    VisibleRefresh(const VisibleRefresh&) = delete;
    VisibleRefresh& operator=(const VisibleRefresh&) = delete;

    void request();

private:
    void viewShown();

    QWidget* m_view;
    std::function<void()> m_refresh;
    std::unique_ptr<QObject> m_showWatch;
    bool m_waitingForShow = false;
};
