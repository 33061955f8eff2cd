#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <bitset>
#include <optional>

// The attribute files of a power_supply node that Ohmcrest reads.
enum class PowerSupplyAttribute {
    present,
    online,
    status,
    health,
    capacity,
    manufacturer,
    modelName,
    voltageNow,
    voltageMinDesign,
    voltageMax,
    currentNow,
    currentAvg,
    currentMax,
    powerNow,
    chargeFull,
    chargeNow,
    chargeFullDesign,
    energyFull,
    energyNow,
    energyFullDesign,
    temp,
    cycleCount,
    timeToFullAvg,
    timeToFullNow,
    timeToEmptyAvg,
    timeToEmptyNow,
};
inline constexpr std::size_t powerSupplyAttributeCount = std::size_t(PowerSupplyAttribute::timeToEmptyNow) + 1;

// One node of the kernel's power_supply class as it stood when it was
// listed: its attributes are read once, at listing, so everything derived
// from one listing describes one moment.
struct PowerSupplyNode {
    QString name;
    QString path;                  // <sysfs root>/class/power_supply/<name>
    std::optional<QString> type;   // "Battery", "Mains", "USB", "UPS", "Wireless", …
    std::optional<QString> scope;  // "System", "Device", "Unknown"; absent on most laptops
    // The node's folder was gone once its attributes had been read, so what
    // was read is no reading of it.
    bool vanished = false;

    // The attribute's trimmed text as read at listing; absent when the file
    // was missing, unreadable or empty.
    std::optional<QByteArray> attribute(PowerSupplyAttribute which) const;
    std::optional<QString> text(PowerSupplyAttribute which) const;
    // A whole decimal number in [minimum, maximum] (SysfsAttribute::integer's rule).
    std::optional<qint64> integer(PowerSupplyAttribute which, qint64 minimum, qint64 maximum) const;

    // Records an attribute as read; reading the node's files does this.
    void setAttribute(PowerSupplyAttribute which, std::optional<QByteArray> value);

    bool operator==(const PowerSupplyNode&) const = default;

private:
    std::array<std::optional<QByteArray>, powerSupplyAttributeCount> m_attributes{};
    std::bitset<powerSupplyAttributeCount> m_read;
};

// Listing and classifying the power_supply nodes under a sysfs root.
namespace PowerSupplyClass {

// Every node directory (plain or symlinked) in name order, each with the
// attributes its kind needs (system battery, external supply, accessory
// battery) read once; dangling links and stray files are skipped. Empty
// when the class folder is missing.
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
// The battery of an attached device: type "Battery", scope "Device".
bool isAccessoryBattery(const PowerSupplyNode& node);

// The first present system battery.
std::optional<PowerSupplyNode> systemBattery(const QList<PowerSupplyNode>& nodes);

// Whether external power is connected: any external supply online decides
// true; external supplies all reading offline decide false. Without a
// readable external supply the system battery's status decides ("Charging",
// "Full", "Not charging" true; "Discharging" false); otherwise absent.
std::optional<bool> externalPowerConnected(const QList<PowerSupplyNode>& nodes);

}  // namespace PowerSupplyClass
