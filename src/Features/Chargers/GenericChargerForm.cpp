/*
 * Holds the charger being edited as a list of port rows plus a name and a total, and turns them
 * into a spec on demand. The limit, the error and the counter are not stored: each one builds a
 * new spec from the current rows, so they follow an edit without any refresh step. Row numbers
 * that are not finite are refused at the setters, which keeps the sum and the spec free of NaN.
 */
#include "Features/Chargers/GenericChargerForm.h"

#include "Core/Format.h"
#include "Core/TypedInput.h"

#include <cmath>

namespace {

// Each row gets a fresh id, so two rows with the same type and watts can still be told apart.
GenericChargerForm::Entry newEntry(PortType type, double watts) { return {QUuid::createUuid(), type, watts}; }

}  // namespace

GenericChargerForm::GenericChargerForm(ChargerStyle style) : m_style(style)
{
    m_entries.append(newEntry(PortType::usbC, 65));
}

void GenericChargerForm::load(const std::optional<QString>& chargerName,
                              const std::optional<GenericChargerSpec>& stored)
{
    // Both are needed: a name whose ports could not be read falls through to the defaults below,
    // name included.
    if (chargerName && stored) {
        m_name = *chargerName;
        m_entries.clear();
        double sum = 0;
        for (const auto& port : stored->ports) {
            m_entries.append(newEntry(port.type, port.maxWatts));
            sum += port.maxWatts;
        }
        m_total = stored->totalMaxWatts;
        // Ports of 65 and 20 W with a stored total of 85 follow the sum; with a stored total of 65
        // the total counts as typed.
        m_totalIsSum = sum == stored->totalMaxWatts;
        return;
    }
    const bool wall = m_style == ChargerStyle::wall;
    m_name = wall ? QStringLiteral("Cargador de pared") : QStringLiteral("Cargador de escritorio");
    m_entries = {newEntry(PortType::usbC, wall ? 20 : 65)};
}

void GenericChargerForm::setTotal(double total)
{
    if (std::isfinite(total))
        m_total = total;
}

void GenericChargerForm::setTotalIsSum(bool on)
{
    // The sum goes through setTotal(), so one that overflowed to infinity is dropped and the last
    // total stays.
    if (!on)
        setTotal(portsSum());
    m_totalIsSum = on;
}

void GenericChargerForm::addPort()
{
    if (m_entries.isEmpty())
        m_entries.append(newEntry(PortType::usbC, 20));
    else
        m_entries.append(newEntry(m_entries.back().type, m_entries.back().watts));
}

void GenericChargerForm::removePort(qsizetype index)
{
    // Only the range is checked. Keeping at least one row is up to canRemovePort(), and addPort()
    // copes with an empty list.
    if (index >= 0 && index < m_entries.size())
        m_entries.removeAt(index);
}

void GenericChargerForm::setType(qsizetype index, PortType type)
{
    if (index >= 0 && index < m_entries.size())
        m_entries[index].type = type;
}

void GenericChargerForm::setWatts(qsizetype index, double watts)
{
    // A field being cleared or typed over must not turn the row into NaN:
    // it would show as "nan" in every field and total built from the form.
    if (index >= 0 && index < m_entries.size() && std::isfinite(watts))
        m_entries[index].watts = watts;
}

double GenericChargerForm::portsSum() const
{
    double sum = 0;
    for (const auto& entry : m_entries)
        sum += entry.watts;
    return sum;
}

GenericChargerSpec GenericChargerForm::spec() const
{
    QList<std::pair<PortType, double>> pairs;
    pairs.reserve(m_entries.size());
    for (const auto& entry : m_entries)
        pairs.append({entry.type, entry.watts});
    // The row ids are left behind here; ports are numbered from their order alone.
    return GenericChargerSpec{m_totalIsSum ? portsSum() : m_total, GenericChargerSpec::portsFrom(pairs), m_style};
}

int GenericChargerForm::portLimit() const { return spec().maxPorts(); }

std::optional<QString> GenericChargerForm::error() const
{
    // The name comes first, so a blank one hides any problem with the ports until it is filled in.
    if (TypedInput::isBlank(m_name))
        return QStringLiteral("Indica un nombre.");
    return spec().validationError();
}

QString GenericChargerForm::portCountDetail() const
{
    return QString::number(m_entries.size()) + QStringLiteral(" de ") + QString::number(portLimit());
}

QString GenericChargerForm::sumText() const
{
    const double sum = portsSum();
    return (std::isfinite(sum) ? Format::number(sum, 0) : QStringLiteral("—")) + QStringLiteral(" W");
}

QString GenericChargerForm::reportedName() const { return TypedInput::trimmed(m_name); }

QString GenericChargerForm::title(bool editing, ChargerStyle style)
{
    if (editing)
        return QStringLiteral("Editar cargador");
    return QStringLiteral("Añadir cargador estándar ")
           + (style == ChargerStyle::wall ? QStringLiteral("de pared") : QStringLiteral("de escritorio"));
}
