/*
 * Turns a device, an optional reading and an optional port label into the values one card shows,
 * choosing a fallback wherever an input is absent.
 */
#include "Features/Dashboard/DeviceLiveCardText.h"

#include "Core/Format.h"
#include "Data/DeviceRecord.h"
#include "Domain/Models/Plausible.h"

DeviceLiveCardText DeviceLiveCardText::make(const DeviceRecord& device, const std::optional<DeviceReading>& reading,
                                            const std::optional<QString>& portLabel, const Clock& clock)
{
    DeviceLiveCardText text;
    text.subtitle = portLabel ? *portLabel : label(device.category());
    text.power = reading ? reading->inputPower : SourcedValue::unavailable(QStringLiteral("Sin lectura"));
    text.powerText = Format::watts(text.power.value);
    if (reading) {
        // Filtering comes before the fraction is derived, which keeps the fraction within 0 to 1:
        // a level of 80 gives 0.8, an implausible one gives neither level nor fraction.
        text.batteryLevel = Plausible::level(reading->batteryLevel.value);
        text.state = reading->chargingState;
    }
    // Label and tone follow the state copied above, or the default unknown state when there is no
    // reading.
    text.stateText = label(text.state);
    text.stateTone = chargingStateTone(text.state);
    if (text.batteryLevel)
        text.levelFraction = *text.batteryLevel / 100.0;
    const std::optional<Timestamp> updated = reading ? std::optional(reading->timestamp) : std::nullopt;
    text.tooltip = QStringLiteral("Actualizado: ") + Format::relative(updated, clock) + QStringLiteral(" · Potencia: ")
                   + text.power.origin;
    return text;
}
