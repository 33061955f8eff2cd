#pragma once

#include "Data/StoreRead.h"
#include "Domain/Models/ChargerProfile.h"
#include "Domain/Models/PortAssignment.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class ChargerRecord;
class DeviceRecord;

// One port record of a charger as the screens read it.
struct PortSlot {
    QString portID;
    std::optional<QUuid> deviceID;
    std::optional<double> estimatedWatts;

    bool operator==(const PortSlot&) const = default;
};

// What the charger screens need of one stored charger, read once per redraw:
// its identity, name, resolved profile (absent when it does not resolve) and
// its port records in the order the charger holds them. Reading it throws
// StoreError when the store cannot give the ports: a screen shows that as a
// failed read (tryRead), never as a charger without ports.
struct ChargerSnapshot {
    QUuid id;
    QString name;
    std::optional<ChargerProfile> profile;
    QList<PortSlot> ports;

    static ChargerSnapshot of(const ChargerRecord& charger);
    // of(), with a refusal kept as the read's failure.
    static StoreRead<ChargerSnapshot> read(const ChargerRecord& charger);

    bool operator==(const ChargerSnapshot&) const = default;
};

// How content worked out apart from its screen reads a charger's ports: at
// once by default, or through the screen's RetriedRead, which then holds
// the read and tries it again while it failed.
using ChargerSnapshotRead = std::function<StoreRead<ChargerSnapshot>(const ChargerRecord&)>;

// The load calculator's input for a charger: one assignment per port record,
// in the charger's order, naming the first of `devices` with the record's
// device id. A record whose device is gone (or that names none) leaves its
// port free, keeping its estimate.
QList<PortAssignment> portAssignments(const ChargerSnapshot& charger,
                                      const QList<std::shared_ptr<DeviceRecord>>& devices);

// The charger's ports in use (ChargerLoadCalculator::portsInUse): a port
// whose device is gone is free; none without a resolved profile.
int portsInUse(const ChargerSnapshot& charger, const QList<std::shared_ptr<DeviceRecord>>& devices);
