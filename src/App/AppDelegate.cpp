/*
 * Turns window closes into a choice between quitting and staying in the tray. An application-wide
 * event filter sees a top-level widget's Close event, sets Qt's quit-on-last-window flag from the
 * current settings and tray state, then switches the policy to accessory if no other visible main
 * window remains. The filter works only once applicationDidFinishLaunching has run, and nothing
 * here switches the policy back to regular.
 */
#include "App/AppDelegate.h"

#include "Core/AppSettings.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

AppDelegate::AppDelegate(SettingsAccess settings, std::function<bool()> trayAvailable, QObject* parent)
    : QObject(parent), m_settings(std::move(settings)), m_trayAvailable(std::move(trayAvailable))
{}

void AppDelegate::applicationDidFinishLaunching()
{
    if (m_observing)
        return;
    qApp->installEventFilter(this);
    m_observing = true;
}

bool AppDelegate::applicationShouldTerminateAfterLastWindowClosed() const
{
    return !(menuBarIconEnabled() && m_trayAvailable());
}

void AppDelegate::setActivationPolicy(ActivationPolicy policy)
{
    if (policy == m_activationPolicy)
        return;
    m_activationPolicy = policy;
    emit activationPolicyChanged(policy);
}

bool AppDelegate::canBecomeMain(const QWidget* window)
{
    // Compared for equality, not as a bit test: Qt::Dialog and Qt::Tool also contain the
    // Qt::Window bit and would pass one.
    return window && window->isWindow() && window->windowType() == Qt::Window;
}

bool AppDelegate::eventFilter(QObject* watched, QEvent* event)
{
    // Seen before the window itself handles the close, so Qt's own
    // last-window rule below already knows whether to quit.
    if (event->type() == QEvent::Close && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow()) {
            QGuiApplication::setQuitOnLastWindowClosed(applicationShouldTerminateAfterLastWindowClosed());
            windowWillClose(widget);
        }
    }
    return QObject::eventFilter(watched, event);
}

bool AppDelegate::menuBarIconEnabled() const { return m_settings().showMenuBarIcon(); }

void AppDelegate::windowWillClose(QWidget* window)
{
    if (!menuBarIconEnabled() || !canBecomeMain(window) || !window->isVisible())
        return;
    const QWidgetList windows = QApplication::topLevelWidgets();
    const bool anotherMainWindow = std::any_of(windows.cbegin(), windows.cend(), [window](const QWidget* other) {
        // The closing window is still visible at this point, so it has to be left out by pointer.
        return other != window && other->isVisible() && canBecomeMain(other);
    });
    if (!anotherMainWindow)
        setActivationPolicy(ActivationPolicy::accessory);
}
