/*
 * Formats one battery reading into the texts of the status card. Tiles keep their place when a
 * value is missing and show a fallback text, while the contract line and the two time items are
 * left out altogether. The helpers in the unnamed namespace format single values and return an
 * absent text when their inputs do not suffice. Nothing is stored between calls.
 */
#include "Features/Dashboard/MacStatusLines.h"

#include "Core/DurationText.h"
#include "Core/Format.h"
#include "Domain/Models/NumberText.h"

#include <algorithm>
#include <functional>

namespace MacStatusLines {

namespace {

// The format function runs only when there is a number, so formatters need not handle absence. The
// sourced value is kept beside the text, so its provenance stays available.
Tile tile(QString title, const SourcedValue& value, const std::function<QString(double)>& format, QString symbol)
{
    const QString text = value.value ? format(*value.value) : QStringLiteral("No disponible");
    return Tile{std::move(title), value, text, std::move(symbol)};
}

// The returned function keeps the pointer, not a copy of the text, so `unit` must outlive it; the
// callers here pass string literals. It is read as Latin-1.
std::function<QString(double)> fixed(int decimals, const char* unit)
{
    return [decimals, unit](double v) { return Format::number(v, decimals) + QLatin1String(unit); };
}

// Gives "312 / 1000" with a design count and "312" without one.
std::optional<QString> cycles(const BatteryHealth& health)
{
    if (!health.cycleCount)
        return std::nullopt;
    QString text = QString::number(*health.cycleCount);
    if (health.designCycleCount)
        text += QStringLiteral(" / ") + QString::number(*health.designCycleCount);
    return text;
}

std::optional<QString> maximumCapacity(const BatteryHealth& health)
{
    // The negated comparison rejects a NaN design capacity as well as zero and negative ones, so
    // the division below has a positive divisor.
    if (!health.designCapacitymAh || !health.fullChargeCapacitymAh || !(*health.designCapacitymAh > 0))
        return std::nullopt;
    // A full charge of 4500 mAh against a design of 5000 gives 90. A battery that holds more than
    // its design, say 5200, would give 104 and is capped at 100.
    const double percent = std::min(100.0, *health.fullChargeCapacitymAh / *health.designCapacitymAh * 100.0);
    return Format::number(percent, 0) + QStringLiteral(" % (calculada)");
}

}  // namespace

std::pair<QString, Tone> statusPill(ChargingState state) { return {label(state), chargingStateTone(state)}; }

// The wattage is required and the voltage optional: a voltage alone gives no line.
std::optional<QString> contractText(const std::optional<AdapterInfo>& adapter)
{
    if (!adapter || !adapter->watts)
        return std::nullopt;
    QString text = QStringLiteral("Contrato USB-PD: ") + Format::watts(*adapter->watts);
    if (adapter->voltage)
        text += QStringLiteral(" · ") + Format::number(*adapter->voltage, 2) + QStringLiteral(" V");
    return text;
}

QList<Tile> tiles(const DeviceReading& reading, TemperatureUnit unit)
{
    const auto watts = [](double v) { return Format::watts(v); };
    // The unit is captured by value and applied only when the text is made; the tile's sourced
    // value stays as the reading gave it.
    const auto temperature = [unit](double v) { return Format::temperature(v, unit); };
    return {
        tile(QStringLiteral("Nivel de batería"), reading.batteryLevel, fixed(0, " %"),
             QStringLiteral("battery.75percent")),
        tile(QStringLiteral("Potencia de entrada"), reading.inputPower, watts, QStringLiteral("bolt.fill")),
        tile(QStringLiteral("Potencia de batería"), reading.batteryPower, fixed(1, " W"),
             QStringLiteral("battery.100percent.bolt")),
        tile(QStringLiteral("Tensión de batería"), reading.batteryVoltage, fixed(2, " V"),
             QStringLiteral("bolt.horizontal")),
        tile(QStringLiteral("Intensidad de batería"), reading.batteryCurrent, fixed(2, " A"),
             QStringLiteral("arrow.left.arrow.right")),
        tile(QStringLiteral("Tensión de entrada"), reading.inputVoltage, fixed(2, " V"), QStringLiteral("powerplug")),
        tile(QStringLiteral("Intensidad de entrada"), reading.inputCurrent, fixed(2, " A"),
             QStringLiteral("cable.connector")),
        tile(QStringLiteral("Temperatura"), reading.temperature, temperature, QStringLiteral("thermometer.medium")),
    };
}

QList<Labeled> details(const DeviceReading& reading)
{
    QList<Labeled> items;
    // Once health is known its four items are appended even when a value is absent, so the row
    // keeps its shape. The times below are appended only when present.
    if (const auto& health = reading.health) {
        items.append({QStringLiteral("Ciclos"), cycles(*health)});
        items.append({QStringLiteral("Capacidad máxima"), maximumCapacity(*health)});
        std::optional<QString> full;
        if (health->fullChargeCapacitymAh)
            full = NumberText::wholeNumber(*health->fullChargeCapacitymAh) + QStringLiteral(" mAh");
        items.append({QStringLiteral("Capacidad completa"), full});
        items.append({QStringLiteral("Estado"), health->condition});
    }
    if (reading.timeToFullMinutes)
        items.append(
            {QStringLiteral("Tiempo hasta carga completa"), durationTextOfMinutes(*reading.timeToFullMinutes)});
    if (reading.timeToEmptyMinutes)
        items.append(
            {QStringLiteral("Autonomía estimada por macOS"), durationTextOfMinutes(*reading.timeToEmptyMinutes)});
    return items;
}

}  // namespace MacStatusLines
