#pragma once

#include "Domain/Models/PortLoad.h"
#include "Domain/Models/SourcedValue.h"

#include <QList>
#include <QSet>
#include <QString>

// Per-port loads of one charger and what they add up to. Always
// occupiedPorts == measuredPorts + estimatedPorts + unknownPorts.
struct ChargerLoad {
    QList<PortLoad> ports;      // one per profile port, in profile order
    double measuredWatts = 0;   // sum over measured ports
    double estimatedWatts = 0;  // sum over estimated ports
    int unknownPorts = 0;       // occupied, with neither a real reading nor a usable estimate
    int occupiedPorts = 0;
    int measuredPorts = 0;
    int estimatedPorts = 0;
    double totalMaxWatts = 0;  // the profile's nominal total

    // Power known to be drawn; unknown ports leave it covering only the
    // ports that have a figure.
    SourcedValue knownTotal() const;
    // Nominal power still available; absent while any occupied port lacks a figure.
    SourcedValue remaining() const;
    // Ports lit on the drawing: real readings above 0.5 W, never estimates.
    QSet<QString> poweredPortIDs() const;

    bool operator==(const ChargerLoad&) const = default;
};
