#pragma once

#include "App/SidebarItem.h"

#include <QFrame>

// The small panel the tray icon opens. It holds the way back to the main
// window and the quit button; the live summary joins it with the
// application shell.
class MenuBarPanel final : public QFrame {
    Q_OBJECT

public:
    static constexpr int width = 320;

    explicit MenuBarPanel(QWidget* parent = nullptr);

    // Shows the panel beside `anchor` (the tray icon's area, or a point),
    // kept inside that screen's available area.
    void popUp(const QRect& anchor);

signals:
    void openRequested(SidebarItem item);
    void quitRequested();
};
