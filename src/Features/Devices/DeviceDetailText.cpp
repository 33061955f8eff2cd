/*
 * Turns a device record and its optional live reading into the strings, tiles and chart data of
 * the detail pane. The functions keep no state, so the same input gives the same result, apart
 * from the relative time, which also depends on the clock. A live reading goes before what was
 * typed by hand, and a missing value becomes a fixed text or an empty optional. Battery levels
 * pass a plausibility check before they reach a tile, a chart or the slider.
 */
#include "Features/Devices/DeviceDetailText.h"

#include "Core/Format.h"
#include "Data/DeviceRecord.h"
#include "DesignSystem/PlainText.h"
#include "Domain/Models/NumberText.h"
#include "Domain/Models/Plausible.h"

#include <QStringList>

#include <algorithm>

namespace DeviceDetailText {

namespace {

QString kindText(ProviderKind kind)
{
    switch (kind) {
    case ProviderKind::system: return QStringLiteral("Sistema (IOKit)");
    case ProviderKind::usb: return QStringLiteral("USB");
    case ProviderKind::bluetooth: return QStringLiteral("Bluetooth");
    case ProviderKind::externalMeter: return QStringLiteral("Medidor externo");
    case ProviderKind::manual: return QStringLiteral("Manual");
    }
    // Reached only by a value outside the listed kinds; a new kind needs its own case or its text
    // is empty.
    return {};
}

// A battery level outside 0–100 % is no level: it keeps its origin but loses its value.
SourcedValue levelOnly(const SourcedValue& level)
{
    // A level of 130 comes back without a value but with its origin, so the tile can still say
    // where it came from.
    if (level.value && !Plausible::isLevel(*level.value))
        return SourcedValue::unavailable(level.origin);
    return level;
}

}  // namespace

QString description(const DeviceRecord& device)
{
    QStringList parts;
    for (const QString& part : {device.manufacturer(), device.model()}) {
        if (!part.isEmpty())
            parts << PlainText::isolated(part);
    }
    if (const QString category = label(device.category()); !category.isEmpty())
        parts << category;
    return parts.join(QStringLiteral(" · "));
}

QString statusText(const DeviceRecord& device, const std::optional<DeviceReading>& reading)
{
    // Tested before the reading, so a device without a source key reads "Manual" whether or not a
    // reading is passed.
    if (!device.sourceKey())
        return QStringLiteral("Manual");
    if (!reading)
        return QStringLiteral("Sin conexión");
    return label(reading->chargingState);
}

Tone statusTone(const std::optional<DeviceReading>& reading)
{
    return chargingStateTone(reading ? std::optional(reading->chargingState) : std::nullopt);
}

QString chargingStateText(const std::optional<DeviceReading>& reading)
{
    return label(reading ? reading->chargingState : ChargingState::unknown);
}

std::optional<Timestamp> lastUpdate(const DeviceRecord& device, const std::optional<DeviceReading>& reading)
{
    // A reading wins even if the manual level was entered later. The result is empty when none of
    // the three times is known.
    if (reading)
        return reading->timestamp;
    if (device.manualUpdatedAt())
        return device.manualUpdatedAt();
    return device.lastSeenAt();
}

QString lastUpdateText(const DeviceRecord& device, const std::optional<DeviceReading>& reading, const Clock& clock)
{
    return QStringLiteral("Última actualización: ") + Format::relative(lastUpdate(device, reading), clock);
}

QString sourceDescription(const DeviceRecord& device, const std::optional<DeviceReading>& reading,
                          const QList<ProviderStatus>& statuses)
{
    // Without a reading, the source key alone tells a device that is merely absent from one kept
    // by hand.
    if (!reading) {
        return device.sourceKey() ? QStringLiteral("Ninguna fuente activa en este momento.")
                                  : QStringLiteral("Datos introducidos manualmente.");
    }
    // The status may be missing from the list, so its fields are read only behind the found test.
    const auto status = std::find_if(statuses.cbegin(), statuses.cend(),
                                     [&](const ProviderStatus& s) { return s.id == reading->providerID; });
    const bool found = status != statuses.cend();
    return (found ? status->name : reading->providerID) + QStringLiteral(" (")
           + (found ? kindText(status->kind) : QString()) + QStringLiteral("). ") + label(reading->batteryLevel.source)
           + QStringLiteral(" para batería: ") + reading->batteryLevel.origin + QLatin1Char('.');
}

SourcedValue manualOrUnavailable(const DeviceRecord& device)
{
    const QString entered = QStringLiteral("Introducido por el usuario");
    if (const auto level = device.manualBatteryLevel())
        return levelOnly(SourcedValue::make(*level, DataSource::manual, entered));
    return SourcedValue::unavailable(QStringLiteral("Sin lectura"));
}

QList<Tile> stateTiles(const DeviceRecord& device, const std::optional<DeviceReading>& reading, TemperatureUnit unit)
{
    // The manual level stands in only when there is no reading at all. A reading with a missing or
    // implausible level shows no level and does not fall back to the manual one.
    const SourcedValue level = reading ? levelOnly(reading->batteryLevel) : manualOrUnavailable(device);
    const SourcedValue power = reading ? reading->inputPower : SourcedValue::unavailable(QStringLiteral("Sin lectura"));
    const SourcedValue temperature = reading ? reading->temperature
                                             : SourcedValue::unavailable(QStringLiteral("Sin fuente"));
    const QString none = QStringLiteral("No disponible");
    // DeviceDetailView pairs these tiles with its object names and formatters by position, so
    // order and number must match there.
    return {
        Tile{QStringLiteral("Nivel de batería"), QStringLiteral("battery.75percent"), level,
             level.value ? Format::number(*level.value, 0) + QStringLiteral(" %") : none},
        Tile{QStringLiteral("Potencia de carga"), QStringLiteral("bolt.fill"), power, Format::watts(power.value)},
        Tile{QStringLiteral("Temperatura"), QStringLiteral("thermometer.medium"), temperature,
             Format::temperature(temperature.value, unit)},
    };
}

bool hasSpecs(const DeviceRecord& device)
{
    // Tests the same five fields as specRows(), so it is true exactly when that returns a row; a
    // new field belongs in both.
    return device.capacitymAh() || device.capacityWh() || device.maxOutputWatts()
           || !device.portsDescription().isEmpty() || !device.notes().isEmpty();
}

QList<std::pair<QString, QString>> specRows(const DeviceRecord& device)
{
    QList<std::pair<QString, QString>> rows;
    if (const auto capacity = device.capacitymAh())
        rows.append({QStringLiteral("Capacidad"), NumberText::wholeNumber(*capacity) + QStringLiteral(" mAh")});
    // Small capacities get a second decimal: 7.4 Wh is formatted with two, 74 Wh with one.
    if (const auto energy = device.capacityWh())
        rows.append(
            {QStringLiteral("Energía nominal"), Format::number(*energy, *energy < 10 ? 2 : 1) + QStringLiteral(" Wh")});
    if (const auto output = device.maxOutputWatts())
        rows.append({QStringLiteral("Potencia máxima"), Format::watts(*output)});
    if (!device.portsDescription().isEmpty())
        rows.append({QStringLiteral("Puertos"), device.portsDescription()});
    if (!device.notes().isEmpty())
        rows.append({QStringLiteral("Notas"), device.notes()});
    return rows;
}

HistoryContent historyContent(const QList<PowerSample>& history)
{
    HistoryContent content;
    // The two checks are independent: one sample can feed both charts, one of them or neither. The
    // order of the history is kept, which the battery chart's time range relies on.
    for (const auto& sample : history) {
        if (const auto level = Plausible::level(sample.batteryLevel))
            content.batteryPoints.append({sample.timestamp, *level});
        if (sample.realInputPower())
            content.powerSamples.append(sample);
    }
    return content;
}

QString batteryAxisLabel(double level) { return NumberText::wholeNumber(level) + QStringLiteral(" %"); }

QString levelText(double level) { return NumberText::wholeNumber(level) + QStringLiteral(" %"); }

int sliderLevel(std::optional<double> level)
{
    // 73.9 gives 73, while 120 or no level gives 50. The second fallback covers a conversion that
    // yields no integer.
    const auto whole = NumberText::truncatedInteger(Plausible::level(level).value_or(50));
    return int(whole.value_or(50));
}

QString deleteTitle(const DeviceRecord& device)
{
    return QStringLiteral("¿Eliminar ") + PlainText::isolated(device.name()) + QLatin1Char('?');
}

}  // namespace DeviceDetailText
