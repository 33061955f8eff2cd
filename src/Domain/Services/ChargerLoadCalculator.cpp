#include "Domain/Services/ChargerLoadCalculator.h"

#include "Domain/Models/Plausible.h"

#include <algorithm>

namespace ChargerLoadCalculator {

namespace {

const PortAssignment* firstAssignment(const QList<PortAssignment>& assignments, const QString& portID)
{
    const auto found = std::find_if(
        assignments.cbegin(), assignments.cend(),
        [&portID](const PortAssignment& assignment) { return assignment.portID == portID; });
    return found == assignments.cend() ? nullptr : &*found;
}

// The assignment that puts a device on `port`, if any: an estimate alone
// does not occupy a port.
const PortAssignment* occupant(const QList<PortAssignment>& assignments, const PortSpec& port)
{
    const PortAssignment* assignment = firstAssignment(assignments, port.id);
    if (!assignment || (!assignment->deviceName && !assignment->deviceKey))
        return nullptr;
    return assignment;
}

// The device's own input power when it is a real, plausible figure.
std::optional<SourcedValue> realInputPower(const PortAssignment& assignment,
                                           const QHash<QString, DeviceReading>& readings)
{
    if (!assignment.deviceKey)
        return std::nullopt;
    const auto reading = readings.constFind(*assignment.deviceKey);
    if (reading == readings.cend())
        return std::nullopt;
    const SourcedValue& power = reading->inputPower;
    if (!power.isRealValue() || !Plausible::isPower(*power.value))
        return std::nullopt;
    return power;
}

// An estimate counts when it is a plausible figure of at least 0 W: an
// infinite one would count the port as estimated while giving it no figure,
// and a gigantic one would swamp every total.
std::optional<double> usableEstimate(const PortAssignment& assignment)
{
    return Plausible::amount(assignment.estimatedWatts);
}

}  // namespace

ChargerLoad load(const ChargerProfile& profile, const QList<PortAssignment>& assignments,
                 const QHash<QString, DeviceReading>& readings)
{
    ChargerLoad result;
    result.ports.reserve(profile.ports.size());
    for (const auto& port : profile.ports) {
        const PortAssignment* assignment = occupant(assignments, port);
        if (!assignment) {
            result.ports.append({port, std::nullopt, SourcedValue::unavailable(QStringLiteral("Puerto libre"))});
            continue;
        }

        ++result.occupiedPorts;
        PortLoad portLoad{port, assignment->deviceName, {}};
        if (const auto measured = realInputPower(*assignment, readings)) {
            ++result.measuredPorts;
            result.measuredWatts += *measured->value;
            portLoad.power = *measured;
        } else if (const auto estimate = usableEstimate(*assignment)) {
            ++result.estimatedPorts;
            result.estimatedWatts += *estimate;
            portLoad.power = SourcedValue::make(*estimate, DataSource::estimated,
                                                QStringLiteral("Estimación introducida para el puerto"));
        } else {
            ++result.unknownPorts;
            portLoad.power = SourcedValue::unavailable(QStringLiteral("El dispositivo no informa de su consumo"));
        }
        result.ports.append(portLoad);
    }
    result.totalMaxWatts = profile.totalMaxWatts;
    return result;
}

int portsInUse(const ChargerProfile& profile, const QList<PortAssignment>& assignments)
{
    return int(std::count_if(profile.ports.cbegin(), profile.ports.cend(),
                             [&](const PortSpec& port) { return occupant(assignments, port) != nullptr; }));
}

}  // namespace ChargerLoadCalculator
