#include "Features/MenuBar/MenuBarContent.h"

#include "Core/ActiveCharger.h"
#include "Core/Format.h"
#include "Data/ChargerRecord.h"
#include "Data/DeviceRecord.h"
#include "Data/StoreRead.h"
#include "Domain/Models/NumberText.h"
#include "Domain/Models/Plausible.h"
#include "Domain/Models/PortAssignment.h"
#include "Domain/Services/ChargerLoadCalculator.h"
#include "Features/Common/ChargerSnapshot.h"

#include <cmath>

namespace MenuBarContent {

namespace {

const QString noValue = QStringLiteral("—");

std::optional<DeviceReading> readingOf(const DeviceRecord& device, const QHash<QString, DeviceReading>& readings)
{
    const auto found = readings.constFind(device.readingKey());
    if (found == readings.cend())
        return std::nullopt;
    return *found;
}

ChargerBlock chargerBlock(const ActiveCharger& active, const ChargerSnapshot& ports, const PanelInputs& inputs)
{
    const ChargerLoad load = ChargerLoadCalculator::load(active.profile, portAssignments(ports, inputs.devices),
                                                         inputs.readings);

    ChargerBlock block;
    block.chargerID = active.charger->id();
    block.name = active.charger->name();
    block.occupied = load.occupiedPorts >= 1;
    const SourcedValue known = load.knownTotal();
    block.knownText = wattsText(known);
    block.totalText = QStringLiteral("/ ") + NumberText::wholeNumber(active.profile.totalMaxWatts)
                      + QStringLiteral(" W");
    if (known.value) {
        // A profile without a nominal total would give no sensible fraction.
        const double fraction = *known.value / active.profile.totalMaxWatts;
        if (std::isfinite(fraction))
            block.fraction = fraction;
    }
    block.remaining = load.remaining();
    block.remainingText = wattsText(block.remaining);
    return block;
}

DeviceRow deviceRow(const DeviceRecord& device, const std::optional<DeviceReading>& reading)
{
    DeviceRow row;
    row.deviceID = device.id();
    row.symbol = device.displaySymbol();
    row.name = device.name();
    if (reading && reading->batteryLevel.value)
        row.level = Plausible::level(reading->batteryLevel.value);
    else
        row.level = Plausible::level(device.manualBatteryLevel());
    row.state = reading ? reading->chargingState : ChargingState::unknown;
    row.hasPower = reading && reading->inputPower.value.has_value();
    row.powerText = row.hasPower ? wattsText(reading->inputPower) : noValue;
    return row;
}

QList<DeviceRow> deviceRows(const PanelInputs& inputs)
{
    QList<DeviceRow> rows;
    for (const auto& device : inputs.devices) {
        if (rows.size() == maximumDeviceRows)
            break;
        const auto reading = readingOf(*device, inputs.readings);
        // A linked device without a live reading is left out; hand-entered ones always show.
        if (!reading && device->sourceKey())
            continue;
        rows.append(deviceRow(*device, reading));
    }
    return rows;
}

}  // namespace

Label label(const std::optional<DeviceReading>& macReading)
{
    Label result;
    const bool charging = macReading && macReading->chargingState == ChargingState::charging;
    result.symbol = charging ? QStringLiteral("bolt.fill") : QStringLiteral("bolt");
    if (macReading) {
        const SourcedValue& input = macReading->inputPower;
        if (input.value && *input.value > 0.5 && input.source == DataSource::measured)
            result.wattsText = Format::number(*input.value, 0) + QStringLiteral(" W");
    }
    return result;
}

QString toolTip(const Label& label) { return label.wattsText.value_or(QStringLiteral("Ohmcrest")); }

QString wattsText(const SourcedValue& watts)
{
    if (!watts.value)
        return QStringLiteral("No disponible");
    const int decimals = std::fabs(*watts.value) < 10 ? 1 : 0;
    return Format::number(*watts.value, decimals) + QStringLiteral(" W");
}

Panel panel(const PanelInputs& inputs, const Clock& clock)
{
    Panel result;
    result.lastUpdateText = Format::relative(inputs.lastUpdate, clock);

    if (inputs.chargersFailure) {
        result.chargerFailure = inputs.chargersFailure;
    } else if (const auto active = ActiveCharger::choose(inputs.chargers, inputs.selectedChargerID)) {
        // Its load names the devices on its ports: unread, every port would look free.
        const auto ports = inputs.devicesFailure ? StoreRead<ChargerSnapshot>{std::nullopt, inputs.devicesFailure}
                                                 : inputs.readPorts(*active->charger);
        if (ports.value)
            result.charger = chargerBlock(*active, *ports.value, inputs);
        result.chargerFailure = ports.failure;
    }

    result.devicesFailure = inputs.devicesFailure;
    if (!result.devicesFailure)
        result.devices = deviceRows(inputs);

    result.alertsFailure = inputs.alertsFailure;
    if (!inputs.alertsFailure && inputs.unreadAlertCount > 0 && inputs.newestUnreadKind) {
        const AlertKind newest = *inputs.newestUnreadKind;
        result.unread = AlertLine{QString::number(inputs.unreadAlertCount) + QStringLiteral(" alerta(s) sin leer · ")
                                      + title(newest),
                                  newest};
    }
    return result;
}

}  // namespace MenuBarContent
