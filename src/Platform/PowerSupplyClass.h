#pragma once

#include <QList>
#include <QString>

#include <optional>

// One node of the kernel's power_supply class.
struct PowerSupplyNode {
    QString name;
    QString path;                  // <sysfs root>/class/power_supply/<name>
    std::optional<QString> type;   // "Battery", "Mains", "USB", "UPS", "Wireless", …
    std::optional<QString> scope;  // "System", "Device", "Unknown"; absent on most laptops

    bool operator==(const PowerSupplyNode&) const = default;
};

// Listing and classifying the power_supply nodes under a sysfs root.
namespace PowerSupplyClass {

// Every node directory (plain or symlinked) in name order; dangling links
// and stray files are skipped. Empty when the class folder is missing.
QList<PowerSupplyNode> nodes(const QString& sysfsRoot);

// A missing or unreadable `present` file counts as present.
bool isPresent(const PowerSupplyNode& node);
// `online` above 0; absent when the file is missing or unreadable.
std::optional<bool> isOnline(const PowerSupplyNode& node);

// A battery of this computer: type "Battery", scope absent or "System".
bool isSystemBattery(const PowerSupplyNode& node);
// A supply that can feed this computer: neither a battery (nor a UPS) nor
// the battery of an attached device.
bool isExternalSupply(const PowerSupplyNode& node);

// The first present system battery.
std::optional<PowerSupplyNode> systemBattery(const QList<PowerSupplyNode>& nodes);

// Whether external power is connected: any external supply online decides
// true; external supplies all reading offline decide false. Without a
// readable external supply the system battery's status decides ("Charging",
// "Full", "Not charging" true; "Discharging" false); otherwise absent.
std::optional<bool> externalPowerConnected(const QList<PowerSupplyNode>& nodes);

} // namespace PowerSupplyClass
