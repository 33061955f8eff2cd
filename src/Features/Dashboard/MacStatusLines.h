#pragma once

#include "Core/DisplayPreferences.h"
#include "Domain/Models/DeviceReading.h"
#include "Features/Common/Tone.h"

#include <QList>
#include <QString>

#include <optional>

// The texts of this computer's status card, worked out from its live reading
// and the temperature unit.
namespace MacStatusLines {

// One quantity tile: its title, the value with its provenance, the value's
// text ("No disponible" without a number) and its symbol.
struct Tile {
    QString title;
    SourcedValue value;
    QString text;
    QString symbol;

    bool operator==(const Tile&) const = default;
};

// One two-line item of the details row; a value that is absent shows as
// "No disponible" in gray.
struct Labeled {
    QString title;
    std::optional<QString> value;

    bool operator==(const Labeled&) const = default;
};

// The state pill: the state's label and colour.
std::pair<QString, Tone> statusPill(ChargingState state);

// "Contrato USB-PD: 96 W · 20,00 V", without the voltage part when the
// adapter gives none; absent without an adapter wattage.
std::optional<QString> contractText(const std::optional<AdapterInfo>& adapter);

// The eight tiles, row by row: level, input power, battery power, battery
// voltage and current, input voltage and current, temperature.
QList<Tile> tiles(const DeviceReading& reading, TemperatureUnit unit);

// Battery health (four items when health is known), then the time to full
// charge and the autonomy, each only when the reading has it.
QList<Labeled> details(const DeviceReading& reading);

}  // namespace MacStatusLines
