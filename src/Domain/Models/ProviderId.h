#pragma once

#include <QString>

// The identifiers of the measurement providers. They name a provider's
// status, tag its readings and are the entries of the "disabledProviders"
// setting, so every layer spells them through these constants.
namespace ProviderId {

inline const QString macBattery = QStringLiteral("mac.battery");
inline const QString usbDevices = QStringLiteral("usb.devices");
inline const QString bluetoothHid = QStringLiteral("bluetooth.hid");
inline const QString externalMeter = QStringLiteral("external.meter");
inline const QString manual = QStringLiteral("manual");

}  // namespace ProviderId
