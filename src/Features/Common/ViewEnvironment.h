#pragma once

#include "Features/Common/SidebarItem.h"

#include <QObject>
#include <QString>

#include <optional>

class AppSettings;
class LaunchAtLoginService;
class MonitoringService;
class NotificationService;
class StoreContext;

// What every window and screen reads: the long-lived services (settings,
// monitor, notifications, login item), the main store context, the main
// window's section and the store's start-up failure. The application's environment provides it; screens are handed
// it and create no services of their own. Main thread only.
class ViewEnvironment : public QObject {
    Q_OBJECT
    Q_PROPERTY(SidebarItem selection READ selection WRITE setSelection NOTIFY selectionChanged)

public:
    using QObject::QObject;

    virtual AppSettings& settings() const = 0;
    virtual MonitoringService& monitor() const = 0;
    virtual StoreContext& mainContext() const = 0;
    virtual NotificationService& notifications() const = 0;
    virtual LaunchAtLoginService& launchAtLogin() const = 0;
    // Absent when the on-disk store opened; otherwise why this session's
    // data will not be kept. Fixed for the life of the process.
    virtual const std::optional<QString>& storeError() const = 0;

    SidebarItem selection() const { return m_selection; }
    // Signals only when the section really changes.
    void setSelection(SidebarItem selection);

signals:
    void selectionChanged();

private:
    SidebarItem m_selection = SidebarItem::dashboard;
};
