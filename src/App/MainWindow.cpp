#include "App/MainWindow.h"

#include <QShowEvent>

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(identifier);
    setWindowTitle(QStringLiteral("Ohmcrest"));
    setMinimumSize(minimumContentSize);
    resize(defaultSize);
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("content"));
    setCentralWidget(content);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Spontaneous shows (un-minimising) are the window system's business.
    if (!event->spontaneous())
        emit appeared();
}
