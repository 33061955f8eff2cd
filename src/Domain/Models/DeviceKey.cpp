/*
 * Builds device keys as a source prefix followed by the best identifier at hand, so equal
 * identifiers from different sources do not collide.
 */
#include "Domain/Models/DeviceKey.h"

namespace DeviceKey {

QString usb(const std::optional<QString>& serialNumber, const std::optional<QString>& serialNumberString,
            std::optional<quint64> locationID)
{
    // Only an absent value falls through to the next choice; a present but empty serial is used as
    // it is.
    if (serialNumber)
        return QStringLiteral("usb.") + *serialNumber;
    if (serialNumberString)
        return QStringLiteral("usb.") + *serialNumberString;
    // Base 16 adds no "0x": location 255 gives "usb.ff".
    return QStringLiteral("usb.") + QString::number(locationID.value_or(0), 16);
}

QString bluetooth(const std::optional<QString>& address, const std::optional<QString>& serialNumber,
                  const QString& name)
{
    return QStringLiteral("bt.") + address.value_or(serialNumber.value_or(name));
}

QString meter(const QString& driverID, const QString& channelID)
{
    return QStringLiteral("meter.") + driverID + QLatin1Char('.') + channelID;
}

QString manual(const QUuid& recordID) { return QStringLiteral("manual.") + uuidText(recordID); }

// QUuid writes lower-case hexadecimal, hence the conversion.
QString uuidText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

}  // namespace DeviceKey
