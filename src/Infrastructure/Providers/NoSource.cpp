/*
 * Builds the placeholder for unreported figures and stamps it on a reading's electrical and
 * temperature fields, leaving inputPower for the caller to set.
 */
#include "Infrastructure/Providers/NoSource.h"

namespace NoSource {

SourcedValue value() { return SourcedValue::unavailable(QStringLiteral("Sin fuente")); }

void markElectricalFiguresUnsourced(DeviceReading& reading)
{
    const SourcedValue none = value();
    reading.batteryVoltage = none;
    reading.batteryCurrent = none;
    reading.batteryPower = none;
    reading.inputVoltage = none;
    reading.inputCurrent = none;
    reading.temperature = none;
}

}  // namespace NoSource
