/*
 * Builds a fixed-width popup whose buttons and shortcut report through signals, leaving the
 * opening and quitting to whoever connects to them. popUp() settles the size, finds the anchor's
 * screen, picks the side below or above the anchor and clamps the result before showing.
 */
#include "App/MenuBarPanel.h"

#include <QAction>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

MenuBarPanel::MenuBarPanel(QWidget* parent) : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("menuBarPanel"));
    setFrameShape(QFrame::StyledPanel);
    setFixedWidth(width);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);

    auto* openButton = new QPushButton(QStringLiteral("Abrir Ohmcrest…"), this);
    openButton->setObjectName(QStringLiteral("openButton"));
    openButton->setFlat(true);
    connect(openButton, &QPushButton::clicked, this, [this] {
        // Hidden before the signal, so the popup has given up its input grab by the time a slot
        // raises another window.
        hide();
        emit openRequested(SidebarItem::dashboard);
    });
    layout->addWidget(openButton, 0, Qt::AlignLeft);

    auto* quitButton = new QPushButton(QStringLiteral("Salir"), this);
    quitButton->setObjectName(QStringLiteral("quitButton"));
    quitButton->setFlat(true);
    connect(quitButton, &QPushButton::clicked, this, &MenuBarPanel::quitRequested);
    layout->addWidget(quitButton, 0, Qt::AlignLeft);

    // Ctrl+Q quits while the panel has the keyboard.
    auto* quitShortcut = new QAction(this);
    quitShortcut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quitShortcut, &QAction::triggered, this, &MenuBarPanel::quitRequested);
    addAction(quitShortcut);
}

void MenuBarPanel::popUp(const QRect& anchor)
{
    // The placement below reads height(), so the size has to be settled first.
    adjustSize();
    QScreen* screen = QGuiApplication::screenAt(anchor.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    QPoint position(anchor.left(), anchor.bottom() + 1);
    if (screen) {
        const QRect area = screen->availableGeometry();
        // Trays at the bottom of the screen open the panel upwards.
        if (position.y() + height() > area.bottom())
            position.setY(anchor.top() - height() - 1);
        // The inner max keeps the upper bound from dropping below the lower one, which std::clamp
        // forbids. With an area from 0 to 1919 the bound is 1919 - 320 + 1 = 1600; with one from 0
        // to 299 it would be -20 and becomes 0.
        position.setX(std::clamp(position.x(), area.left(), std::max(area.left(), area.right() - width + 1)));
        position.setY(std::clamp(position.y(), area.top(), std::max(area.top(), area.bottom() - height() + 1)));
    }
    move(position);
    show();
    raise();
    activateWindow();
}
