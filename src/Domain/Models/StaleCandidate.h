#pragma once

#include "Domain/Models/Timestamp.h"

#include <QString>

// A registered device without a fresh reading, handed to the alert engine
// with the time it last reported so the engine can judge its age.
struct StaleCandidate {
    QString deviceKey;  // the key its live reading would have
    QString deviceName;
    Timestamp lastUpdate;

    bool operator==(const StaleCandidate&) const = default;
};
