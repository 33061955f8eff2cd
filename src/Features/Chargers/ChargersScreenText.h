#pragma once

#include "Domain/Models/ChargerLoad.h"
#include "Domain/Models/ChargerProfile.h"
#include "Domain/Models/ChargerStyle.h"
#include "Features/Common/ChargerChips.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// The texts and small decisions of the chargers screen.
namespace ChargersScreenText {

// Entry of an Apple adapter in the add menu: "20 W · 1 puerto USB-C",
// "35 W · 2 puertos USB-C".
QString appleAdapterEntry(const ChargerProfile& profile);

// Chips of the shown charger: "200 W nominales", the connector counts, then
// one plain chip per technology.
QList<ChipText> chips(const ChargerProfile& profile);

// Detail of the "Puertos" title: "2 de 6 asignados".
QString assignedPortsDetail(const ChargerLoad& load, const ChargerProfile& profile);

// The legend under the drawing: "Medida", "Estimada" (watt texts) and
// "Sin medición" ("0 puerto(s)"); each is label, value and provenance.
struct LegendItem {
    QString label;
    QString value;
    DataSource source = DataSource::unavailable;

    bool operator==(const LegendItem&) const = default;
};
QList<LegendItem> legend(const ChargerLoad& load);

// The sheet identity of a generic-editor request: the charger's upper-case
// id when editing, else "new." and the asked style ("new.desk").
QString genericEditorID(const std::optional<QUuid>& charger, ChargerStyle style);
// The style the generic editor opens in: wall for a charger whose stored
// ports and totals read as a wall charger, desk for any other charger, and
// the asked style when creating or when what is stored cannot be read.
ChargerStyle genericEditorStyle(bool hasCharger, const std::optional<GenericChargerSpec>& storedSpec,
                                ChargerStyle askedStyle);

// A rename is taken only when the name is not blank; it is stored exactly as
// typed, surrounding spaces included. Absent means "keep the old name".
std::optional<QString> renamed(const QString& typed);

// The port highlighted after a generic charger is saved: kept only while the
// new ports still have it.
std::optional<QString> keptSelectedPort(const std::optional<QString>& selected, const QList<PortSpec>& ports);

}  // namespace ChargersScreenText
