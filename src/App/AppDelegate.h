#pragma once

#include <QObject>

#include <functional>

class AppSettings;
class QWidget;

// Whether the application presents itself with a window ("regular") or
// lives in the system tray only ("accessory").
enum class ActivationPolicy { regular, accessory };

// Decides what closing windows does: with the tray icon on, closing the last
// main window leaves the application running in the tray; with it off, or
// with no system tray on the desktop, closing the last window quits.
// Main thread only.
class AppDelegate final : public QObject {
    Q_OBJECT

public:
    // Gives the application's settings; called at each use, so they may be
    // created after the delegate.
    using SettingsAccess = std::function<const AppSettings&()>;

    // `settings` is read for showMenuBarIcon at each use; `trayAvailable`
    // tells whether the desktop shows tray icons at all.
    AppDelegate(SettingsAccess settings, std::function<bool()> trayAvailable, QObject* parent = nullptr);

    // Installs the window-close observer on the application.
    void applicationDidFinishLaunching();
    // Quits after the last window closes unless the tray icon keeps the
    // application reachable.
    bool applicationShouldTerminateAfterLastWindowClosed() const;

    ActivationPolicy activationPolicy() const { return m_activationPolicy; }
    void setActivationPolicy(ActivationPolicy policy);

    // Windows that count as main windows: ordinary top-level windows, not
    // dialogs, popups, tool windows or tooltips.
    static bool canBecomeMain(const QWidget* window);

signals:
    void activationPolicyChanged(ActivationPolicy policy);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The settings' showMenuBarIcon, the value the tray icon follows, so the
    // two never disagree about whether the application stays reachable.
    bool menuBarIconEnabled() const;
    void windowWillClose(QWidget* window);

    SettingsAccess m_settings;
    std::function<bool()> m_trayAvailable;
    ActivationPolicy m_activationPolicy = ActivationPolicy::regular;
    bool m_observing = false;
};
