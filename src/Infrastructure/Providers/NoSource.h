#pragma once

#include "Domain/Models/DeviceReading.h"
#include "Domain/Models/SourcedValue.h"

// What a reading holds for a figure nothing reports.
namespace NoSource {

// A value no source reports, labelled "Sin fuente".
SourcedValue value();

// USB-detected devices, HID accessories and hand-typed entries report no
// electrical figures of the battery or the input, nor a temperature: each
// of those says so.
void markElectricalFiguresUnsourced(DeviceReading& reading);

}  // namespace NoSource
