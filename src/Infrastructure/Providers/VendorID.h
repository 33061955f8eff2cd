#pragma once

#include <QtGlobal>

// USB vendor ids the providers recognise. Bluetooth HID accessories report
// the same number as their USB vendor id.
namespace VendorID {

inline constexpr qint64 apple = 1452;

}  // namespace VendorID
