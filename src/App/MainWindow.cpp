/*
 * Wraps one RootView in a main window and reports shows made by the application through
 * appeared(), leaving out those the window system starts.
 */
#include "App/MainWindow.h"

#include "Features/Shell/RootView.h"

#include <QShowEvent>

MainWindow::MainWindow(ViewEnvironment& env, QWidget* parent) : QMainWindow(parent)
{
    setObjectName(identifier);
    setWindowTitle(QStringLiteral("Ohmcrest"));
    setMinimumSize(minimumContentSize);
    resize(defaultSize);
    // setCentralWidget() hands the view to the window, which deletes it.
    m_rootView = new RootView(env, this);
    setCentralWidget(m_rootView);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Spontaneous shows (un-minimising) are the window system's business.
    if (!event->spontaneous())
        emit appeared();
}
