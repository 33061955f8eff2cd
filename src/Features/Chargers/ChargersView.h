#pragma once

#include "Data/LiveQuery.h"
#include "Data/RetriedRead.h"
#include "Domain/Models/ChargerLoad.h"
#include "Domain/Models/ChargerProfile.h"
#include "Domain/Models/ChargerStyle.h"
#include "Domain/Models/GenericChargerSpec.h"
#include "Domain/Models/ProviderAvailability.h"
#include "Features/Common/ChargerSnapshot.h"
#include "Features/Common/DeferredCall.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QUuid>
#include <QWidget>

#include <memory>
#include <optional>
#include <utility>

class ChargerIllustration;
class ChargerRecord;
class DeviceRecord;
class MetricTile;
class PageScroll;
class PortCard;
class QDialog;
class SaveFailureNote;
class SectionTitle;
class ViewEnvironment;

// The chargers section's screen, created anew each time the section is
// chosen: add catalog and generic chargers, pick, rename and delete them, and
// put devices and estimates on their ports. The page is made for the chargers,
// the shown charger and the devices; readings, assignments and the
// highlighted port are then shown in place, so a tick never takes a control
// from under the user.
class ChargersView final : public QWidget {
    Q_OBJECT

public:
    explicit ChargersView(ViewEnvironment& env, QWidget* parent = nullptr);

    // Brings the page up to date with the store, the settings and the monitor.
    void refresh();

    std::optional<QString> selectedPort() const { return m_selectedPort; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // What the page's controls are made for: a change here makes them anew.
    struct Structure {
        QList<std::pair<QString, QString>> chargers;  // id text and name, oldest first
        QList<std::pair<QUuid, QString>> devices;
        std::optional<QUuid> shownID;
        std::optional<ChargerProfile> profile;  // of the shown charger, when it resolves
        std::optional<QString> readFailure;     // of the chargers, the devices or the shown one's ports

        bool operator==(const Structure&) const = default;
    };
    using Meter = std::optional<std::pair<QString, ProviderAvailability>>;
    // The controls of the shown charger that a refresh writes into.
    struct Detail {
        ChargerIllustration* illustration = nullptr;
        std::optional<std::pair<QSet<QString>, QSet<QString>>> drawn;  // lit and powered ports
        std::optional<QString> drawnSelection;
        MetricTile* known = nullptr;
        MetricTile* available = nullptr;
        QList<QWidget*> legend;
        SectionTitle* portsTitle = nullptr;
        QList<PortCard*> ports;  // in the profile's port order
        QWidget* meterHolder = nullptr;
        std::optional<Meter> meter;  // what the holder shows, once it shows anything
    };

    void scheduleRefresh();
    void build(const QList<std::shared_ptr<ChargerRecord>>& chargers, const std::shared_ptr<ChargerRecord>& shown,
               const std::optional<ChargerLoad>& load);
    void showLoad(const ChargerProfile& profile, const ChargerLoad& load);
    void showMeter();
    Meter meter() const;
    void add(const ChargerProfile& profile);
    void saveGeneric(const std::shared_ptr<ChargerRecord>& charger, const QString& name,
                     const GenericChargerSpec& spec);
    void openGenericEditor(const std::shared_ptr<ChargerRecord>& charger, ChargerStyle style);
    void openRename(const std::shared_ptr<ChargerRecord>& charger);
    void openDeleteConfirmation(const std::shared_ptr<ChargerRecord>& charger);
    void selectPort(const QString& portID);
    QWidget* header(const QList<std::shared_ptr<ChargerRecord>>& chargers, const std::shared_ptr<ChargerRecord>& shown);
    QWidget* detail(const std::shared_ptr<ChargerRecord>& charger, const ChargerProfile& profile,
                    const ChargerLoad& load);

    ViewEnvironment& m_env;
    LiveQuery<ChargerRecord>* m_chargers = nullptr;
    LiveQuery<DeviceRecord>* m_devices = nullptr;
    RetriedRead<ChargerSnapshot> m_shownPorts;  // the shown charger's, read outside the live queries
    PageScroll* m_scroll = nullptr;
    QWidget* m_headerHolder = nullptr;
    SaveFailureNote* m_failure = nullptr;  // of the page's own commands
    QWidget* m_bodyHolder = nullptr;
    DeferredCall m_refresh{this, [this] { refresh(); }};
    std::optional<Structure> m_structure;
    Detail m_detail;

    std::optional<QString> m_selectedPort;
    QPointer<QDialog> m_sheet;  // the open sheet or dialog, at most one
};
