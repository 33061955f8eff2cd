#pragma once

#include "Core/DisplayPreferences.h"
#include "Data/DeviceRecord.h"
#include "Data/LiveQuery.h"
#include "Data/RetriedRead.h"
#include "Features/Common/ChargerSnapshot.h"
#include "Features/Common/DeferredCall.h"

#include "Domain/Models/DeviceReading.h"

#include <QHash>
#include <QUuid>
#include <QWidget>

#include <memory>
#include <optional>
#include <utility>

class AlertEventRecord;
class ChargerRecord;
class PageScroll;
class PowerTimelineCard;
class QVBoxLayout;
class ViewEnvironment;

// The dashboard section's screen, created anew each time the section is
// chosen: the active charger, the registered devices with a live reading,
// the last hour of measured power, this computer's battery and the newest
// unread alerts. Each part is worked out again whenever anything it shows
// changes while the screen is shown, and once on showing for what changed
// while it was hidden; the parts a tick does not touch stay as they are.
class DashboardView final : public QWidget {
    Q_OBJECT

public:
    explicit DashboardView(ViewEnvironment& env, QWidget* parent = nullptr);

    enum Part : unsigned {
        headerPart = 1,
        chargerPart = 2,
        devicesPart = 4,
        timelinePart = 8,
        computerPart = 16,
        alertsPart = 32,
        everything = 63,
        // What shows the active charger or its ports.
        chargerParts = headerPart | chargerPart | devicesPart | timelinePart,
    };

    // Works the given parts out again from the live queries, the monitor
    // and the settings.
    void rebuild(unsigned parts = everything);

private:
    void scheduleRebuild(unsigned parts);
    QWidget* chargerPicker(const QList<std::shared_ptr<ChargerRecord>>& chargers, const std::optional<QUuid>& activeID);
    QWidget* chargerCard(const ChargerSnapshot* charger, const QList<std::shared_ptr<DeviceRecord>>& devices,
                         const QHash<QString, DeviceReading>& readings);
    // `charger` is the one whose ports in use the title counts, if any.
    QWidget* devicesSection(const ChargerSnapshot* charger, const std::optional<QString>& devicesFailure,
                            const QList<ChargerSnapshot>& chargers, const QList<std::shared_ptr<DeviceRecord>>& devices,
                            const QHash<QString, DeviceReading>& readings);
    QWidget* alertsSection();
    void showDeviceReadings(const QList<std::shared_ptr<DeviceRecord>>& connected, const std::optional<QUuid>& activeID,
                            const QList<ChargerSnapshot>& chargers);
    void select(int item);

    // What the device cards were last made for: the section title and,
    // per card, what a card fixes when it is made (the rest, such as the
    // last-seen time a tick writes, is shown in place or not at all).
    struct ShownDevices {
        std::optional<QString> portsInUse;
        std::optional<QString> readFailure;  // of the devices, shown in place of the cards
        QList<QStringList> devices;          // id, name, model, symbol
        bool operator==(const ShownDevices&) const = default;
    };

    ViewEnvironment& m_env;
    LiveQuery<DeviceRecord>* m_devices = nullptr;
    LiveQuery<ChargerRecord>* m_chargers = nullptr;
    LiveQuery<AlertEventRecord>* m_alerts = nullptr;
    PageScroll* m_scroll = nullptr;
    // One holder per part, in page order; a part's content is replaced
    // inside its holder.
    QList<QWidget*> m_holders;
    PowerTimelineCard* m_timeline = nullptr;
    unsigned m_pendingParts = 0;
    DeferredCall m_rebuild{this, [this] { rebuild(std::exchange(m_pendingParts, 0)); }};
    std::optional<ChargerSnapshot> m_heroFor;         // the charger the hero card was made for
    RetriedRead<QList<ChargerSnapshot>> m_snapshots;  // the chargers' ports, read outside the live queries
    std::optional<ShownDevices> m_shownDevices;
    std::optional<std::pair<std::optional<DeviceReading>, TemperatureUnit>> m_shownComputer;
};
