#pragma once

#include "Data/LiveQuery.h"

#include <QUuid>
#include <QWidget>

#include <memory>
#include <optional>

class AlertEventRecord;
class ChargerRecord;
class DeviceRecord;
class PageScroll;
class ViewEnvironment;

// The dashboard section's screen, created anew each time the section is
// chosen: the active charger, the registered devices with a live reading,
// the last hour of measured power, this computer's battery and the newest
// unread alerts. It is worked out again whenever anything it shows changes.
class DashboardView final : public QWidget {
    Q_OBJECT

public:
    explicit DashboardView(ViewEnvironment& env, QWidget* parent = nullptr);

    // Builds the page anew from the live queries, the monitor and the settings.
    void rebuild();

private:
    void scheduleRebuild();
    QWidget* chargerPicker(const QList<std::shared_ptr<ChargerRecord>>& chargers, const std::optional<QUuid>& activeID);
    void select(int item);

    ViewEnvironment& m_env;
    LiveQuery<DeviceRecord>* m_devices = nullptr;
    LiveQuery<ChargerRecord>* m_chargers = nullptr;
    LiveQuery<AlertEventRecord>* m_alerts = nullptr;
    PageScroll* m_scroll = nullptr;
    QWidget* m_page = nullptr;
    bool m_rebuildPending = false;
};
