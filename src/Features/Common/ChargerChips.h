#pragma once

#include "Domain/Models/ChargerProfile.h"

#include <QList>
#include <QString>

// The chips under a charger's name: its nominal total as whole watts with the
// screen's wording (highlighted), then "n × USB-C" and "n × USB-A" for the
// connector types it has.
struct ChipText {
    QString text;
    bool highlighted = false;

    bool operator==(const ChipText&) const = default;
};

QList<ChipText> chargerChips(const ChargerProfile& profile, const QString& totalSuffix);
