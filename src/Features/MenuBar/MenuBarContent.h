#pragma once

#include "Domain/Models/AlertKind.h"
#include "Domain/Models/ChargingState.h"
#include "Domain/Models/Clock.h"
#include "Domain/Models/DeviceReading.h"
#include "Domain/Models/SourcedValue.h"
#include "Domain/Models/Timestamp.h"
#include "Features/Common/ChargerSnapshot.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

class ChargerRecord;
class DeviceRecord;

// Everything the tray icon and its panel show, worked out from the
// monitor's state and the store's records without any widget.
namespace MenuBarContent {

// The tray label: a bolt, filled while this computer charges, and its
// measured input power when it is above half a watt.
struct Label {
    QString symbol;
    std::optional<QString> wattsText;

    bool operator==(const Label&) const = default;
};

Label label(const std::optional<DeviceReading>& macReading);
// Tray hosts draw no text beside the icon, so the label's text is the tooltip.
QString toolTip(const Label& label);

// "No disponible" without a value; one decimal below 10 W, none from 10 W on.
QString wattsText(const SourcedValue& watts);

struct ChargerBlock {
    QUuid chargerID;
    QString name;
    bool occupied = false;
    QString knownText;
    QString totalText;               // "/ 200 W"
    std::optional<double> fraction;  // of the nominal total; none: an empty bar
    QString remainingText;
    SourcedValue remaining;

    bool operator==(const ChargerBlock&) const = default;
};

struct DeviceRow {
    QUuid deviceID;
    QString symbol;
    QString name;
    std::optional<double> level;  // none outside 0–100 %
    ChargingState state = ChargingState::unknown;
    QString powerText;  // "—" without a value
    bool hasPower = false;

    bool operator==(const DeviceRow&) const = default;
};

struct AlertLine {
    QString text;
    AlertKind kind = AlertKind::staleDevice;

    bool operator==(const AlertLine&) const = default;
};

// A block whose records could not be read shows why, never an empty block.
struct Panel {
    QString lastUpdateText;
    std::optional<ChargerBlock> charger;
    std::optional<QString> chargerFailure;  // the chargers, the active one's ports or the devices on them
    QList<DeviceRow> devices;               // at most eight, oldest first
    std::optional<QString> devicesFailure;
    std::optional<AlertLine> unread;
    std::optional<QString> alertsFailure;  // of the unread alerts or their count

    bool operator==(const Panel&) const = default;
};

struct PanelInputs {
    QHash<QString, DeviceReading> readings;
    std::optional<Timestamp> lastUpdate;
    QList<std::shared_ptr<DeviceRecord>> devices;    // oldest first
    QList<std::shared_ptr<ChargerRecord>> chargers;  // oldest first
    std::optional<QString> selectedChargerID;
    qsizetype unreadAlertCount = 0;
    std::optional<AlertKind> newestUnreadKind;  // none without unread alerts
    // Why a list above could not be read: it is then no list at all.
    std::optional<QString> devicesFailure;
    std::optional<QString> chargersFailure;
    std::optional<QString> alertsFailure;
    // How the active charger's ports are read, when the lists above were.
    ChargerSnapshotRead readPorts = &ChargerSnapshot::read;
};

inline constexpr qsizetype maximumDeviceRows = 8;

// Reads the active charger's ports.
Panel panel(const PanelInputs& inputs, const Clock& clock = Clock::system());

}  // namespace MenuBarContent
