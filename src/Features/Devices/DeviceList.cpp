/*
 * Decides what the devices list shows, as free functions that keep no state of their own.
 * sections() groups the records under the titles from sectionHeader(), while filtered() applies
 * matches() to a whole list. The row functions combine a stored record with its live reading, if
 * there is one, and the detection functions turn a reading that has no record into a caption and a
 * symbol.
 */
#include "Features/Devices/DeviceList.h"

#include "Core/Format.h"
#include "Data/DeviceRecord.h"
#include "Domain/Models/Plausible.h"
#include "Domain/Models/ProviderId.h"

#include <QStringList>

#include <algorithm>

namespace DeviceList {

QString sectionHeader(DeviceCategory category)
{
    switch (category) {
    case DeviceCategory::computer: return QStringLiteral("Ordenadores");
    case DeviceCategory::smartphone: return QStringLiteral("Smartphones");
    case DeviceCategory::tablet: return QStringLiteral("Tablets");
    case DeviceCategory::smartwatch: return QStringLiteral("Smartwatches");
    case DeviceCategory::powerBank: return QStringLiteral("Power banks");
    case DeviceCategory::charger: return QStringLiteral("Cargadores");
    case DeviceCategory::other: return QStringLiteral("Otros");
    }
    // Reached only by a value that is none of the enumerators; it gets an empty header.
    return {};
}

bool matches(const DeviceRecord& device, const QString& search)
{
    if (search.isEmpty())
        return true;
    return device.name().contains(search, Qt::CaseInsensitive)
           || device.manufacturer().contains(search, Qt::CaseInsensitive)
           || device.model().contains(search, Qt::CaseInsensitive);
}

QList<std::shared_ptr<DeviceRecord>> filtered(const QList<std::shared_ptr<DeviceRecord>>& devices,
                                              const QString& search)
{
    // Without a search the list comes back as given, null entries included; with one, null entries
    // are dropped before matches() dereferences them.
    if (search.isEmpty())
        return devices;
    QList<std::shared_ptr<DeviceRecord>> result;
    std::copy_if(devices.cbegin(), devices.cend(), std::back_inserter(result),
                 [&](const auto& device) { return device && matches(*device, search); });
    return result;
}

QList<Section> sections(const QList<std::shared_ptr<DeviceRecord>>& devices)
{
    QList<Section> result;
    // The outer loop sets the section order and the inner one keeps the given order within a
    // section. With a tablet, a computer and a second tablet, the result is the computer's
    // section, then one with both tablets in their original order.
    for (const DeviceCategory category : allCases<DeviceCategory>()) {
        Section section{category, sectionHeader(category), {}};
        for (const auto& device : devices) {
            if (device && device->category() == category)
                section.devices.append(device);
        }
        if (!section.devices.isEmpty())
            result.append(std::move(section));
    }
    return result;
}

QString rowSubtitle(const DeviceRecord& device, const std::optional<DeviceReading>& reading)
{
    QStringList parts;
    if (reading && reading->inputPower.value)
        parts << Format::watts(*reading->inputPower.value);
    // A record without a source key was entered by hand, so it reads "Manual" before the reading
    // is considered.
    if (!device.sourceKey())
        parts << QStringLiteral("Manual");
    else if (!reading)
        parts << QStringLiteral("Sin conexión");
    else
        parts << QStringLiteral("En línea");
    return parts.join(QStringLiteral(" · "));
}

std::optional<double> rowBatteryLevel(const DeviceRecord& device, const std::optional<DeviceReading>& reading)
{
    // A live level wins even when it is implausible: a live 120 with 50 entered by hand gives no
    // level, not 50.
    if (reading && reading->batteryLevel.value)
        return Plausible::level(reading->batteryLevel.value);
    return Plausible::level(device.manualBatteryLevel());
}

QString detectionCaption(const DeviceReading& reading)
{
    if (reading.providerID == ProviderId::usbDevices)
        return QStringLiteral("Conectado por USB al Mac");
    if (reading.providerID == ProviderId::bluetoothHid) {
        const auto level = Plausible::level(reading.batteryLevel.value);
        return QStringLiteral("Bluetooth · batería ")
               + (level ? Format::number(*level, 0) + QStringLiteral(" %") : QStringLiteral("No disponible"));
    }
    if (reading.providerID == ProviderId::externalMeter)
        return QStringLiteral("Medidor USB-C externo");
    // Any other provider is shown by its raw id, so a new provider has a caption before it gets a
    // text here.
    return reading.providerID;
}

QString detectionSymbol(const DeviceReading& reading)
{
    return reading.symbolName ? *reading.symbolName : symbol(reading.category);
}

bool showsEmptyState(qsizetype registeredCount, qsizetype detectionCount)
{
    return registeredCount == 0 && detectionCount == 0;
}

}  // namespace DeviceList
