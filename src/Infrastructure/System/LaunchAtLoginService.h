#pragma once

#include "Platform/LoginItem.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

// Registers or unregisters the application as a login item and keeps whether
// it is registered and the last failure for the settings screen. Main thread.
class LaunchAtLoginService final : public QObject {
    Q_OBJECT

public:
    // Over the XDG autostart entry of programToStart(the running executable).
    explicit LaunchAtLoginService(QObject* parent = nullptr);
    explicit LaunchAtLoginService(std::unique_ptr<LoginItem> loginItem, QObject* parent = nullptr);
    ~LaunchAtLoginService() override;

    // Whether the system reports the login item as enabled (read at creation
    // and after every set()).
    bool isEnabled() const { return m_isEnabled; }
    // Description of the last failed register or unregister; absent after a success.
    const std::optional<QString>& lastError() const { return m_lastError; }

    // Registers (true) or unregisters (false), then reads the real state again.
    void set(bool enabled);

    // The system's status, read afresh on every call (not observed).
    LoginItemStatus status() const { return m_loginItem->status(); }
    // Where the user manages login items; the autostart folder here, which
    // the settings screen opens with the desktop's file manager.
    QString settingsLocation() const { return m_loginItem->settingsLocation(); }

    // The program the login item starts: the installed one when
    // `runningProgram` runs from an install, else `runningProgram` itself
    // (a build tree, for example).
    static QString programToStart(const QString& runningProgram);

signals:
    void isEnabledChanged(bool isEnabled);
    void lastErrorChanged(const std::optional<QString>& lastError);

private:
    void setIsEnabled(bool isEnabled);
    void setLastError(std::optional<QString> lastError);

    std::unique_ptr<LoginItem> m_loginItem;
    bool m_isEnabled = false;
    std::optional<QString> m_lastError;
};
