#pragma once

#include "Domain/Models/ChargerLoad.h"
#include "Domain/Models/DeviceReading.h"
#include "Features/Common/ChargerChips.h"
#include "Features/Common/ChargerSnapshot.h"
#include "Features/Common/Tone.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class DeviceRecord;

// Everything the dashboard's charger card shows of the active charger, worked
// out from the charger, its resolved profile, the registered devices and the
// live readings.
struct ChargerHeroSummary {
    ChargerLoad load;
    QSet<QString> occupiedPortIDs;  // ports whose load names a device
    QSet<QString> poweredPortIDs;   // real power above 0.5 W
    QString pillText;
    Tone pillTone = Tone::gray;
    QString subtitle;
    QList<ChipText> chips;
    QString knownText;                    // power in use, or "No disponible"
    QString availableText;                // power still available, or "No disponible"
    QString ofTotalText;                  // "/ 200 W"
    std::optional<double> levelFraction;  // power in use over the nominal total

    static ChargerHeroSummary make(const ChargerSnapshot& charger, const ChargerProfile& profile,
                                   const QList<std::shared_ptr<DeviceRecord>>& devices,
                                   const QHash<QString, DeviceReading>& readings);

    // "En uso" (green) above 0.5 W known; else "Sin asignar" with no port
    // occupied; else "Sin consumo medido" (both gray).
    static std::pair<QString, Tone> pill(const ChargerLoad& load);
    static QString subtitleOf(const ChargerProfile& profile);
};
