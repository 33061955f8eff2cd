/*
 * Turns charger profiles and loads into the texts of the chargers screen and settles small choices
 * for its editors: a sheet's identity, the opening style, whether a typed name counts and whether
 * a selected port survives. The functions keep no state between calls.
 */
#include "Features/Chargers/ChargersScreenText.h"

#include "Core/Format.h"
#include "Core/TypedInput.h"
#include "Domain/Models/DeviceKey.h"
#include "Domain/Models/NumberText.h"

#include <algorithm>

namespace ChargersScreenText {

QString appleAdapterEntry(const ChargerProfile& profile)
{
    const qsizetype ports = profile.ports.size();
    const QString portText = ports == 1 ? QStringLiteral("1 puerto USB-C")
                                        : QString::number(ports) + QStringLiteral(" puertos USB-C");
    return NumberText::wholeNumber(profile.totalMaxWatts) + QStringLiteral(" W · ") + portText;
}

QList<ChipText> chips(const ChargerProfile& profile)
{
    auto result = chargerChips(profile, QStringLiteral(" W nominales"));
    // Technology chips follow the connector counts and are not highlighted.
    for (const auto& technology : profile.technologies)
        result.append({technology, false});
    return result;
}

QString assignedPortsDetail(const ChargerLoad& load, const ChargerProfile& profile)
{
    return QString::number(load.occupiedPorts) + QStringLiteral(" de ") + QString::number(profile.ports.size())
           + QStringLiteral(" asignados");
}

// ChargersView builds a row per entry and later writes the figures back by position, so the number
// and order of entries must not depend on the load.
QList<LegendItem> legend(const ChargerLoad& load)
{
    // "Medida" takes the calculated colour: it sums measured and calculated ports.
    return {
        {QStringLiteral("Medida"), Format::watts(load.measuredWatts), DataSource::calculated},
        {QStringLiteral("Estimada"), Format::watts(load.estimatedWatts), DataSource::estimated},
        {QStringLiteral("Sin medición"), QString::number(load.unknownPorts) + QStringLiteral(" puerto(s)"),
         DataSource::unavailable},
    };
}

QString genericEditorID(const std::optional<QUuid>& charger, ChargerStyle style)
{
    if (charger)
        return DeviceKey::uuidText(*charger);
    return QStringLiteral("new.") + storedForm(style);
}

ChargerStyle genericEditorStyle(bool hasCharger, const std::optional<GenericChargerSpec>& storedSpec,
                                ChargerStyle askedStyle)
{
    // The stored form wins over the asked style: a stored wall charger asked for as desk opens as
    // wall.
    if (hasCharger && storedSpec)
        return storedSpec->form == ChargerStyle::wall ? ChargerStyle::wall : ChargerStyle::desk;
    return askedStyle;
}

// Blankness is only tested; the text itself is returned untrimmed.
std::optional<QString> renamed(const QString& typed)
{
    if (TypedInput::isBlank(typed))
        return std::nullopt;
    return typed;
}

std::optional<QString> keptSelectedPort(const std::optional<QString>& selected, const QList<PortSpec>& ports)
{
    if (!selected)
        return std::nullopt;
    // With ports a and b left, a selected c gives nothing and a selected b is kept.
    const bool stillThere = std::any_of(ports.cbegin(), ports.cend(),
                                        [&](const PortSpec& p) { return p.id == *selected; });
    return stillThere ? selected : std::nullopt;
}

}  // namespace ChargersScreenText
