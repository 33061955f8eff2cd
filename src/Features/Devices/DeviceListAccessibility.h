#pragma once

// How assistive technologies see the device list (DeviceListView) and the
// rows of detected devices (DetectionRow).
namespace DeviceListAccessibility {

// Makes both answer through their own interfaces; calling it again does nothing.
void install();

}  // namespace DeviceListAccessibility
