#pragma once

#include "Domain/Models/DeviceCategory.h"
#include "Domain/Models/DeviceReading.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class DeviceRecord;

// The rules of the devices screen's list: the search, the sections by
// category, the row subtitles and the captions of detected devices.
namespace DeviceList {

// One category section, its devices in the order they were given.
struct Section {
    DeviceCategory category = DeviceCategory::other;
    QString header;
    QList<std::shared_ptr<DeviceRecord>> devices;
};

// Plural header of a category ("Ordenadores", …, "Otros").
QString sectionHeader(DeviceCategory category);

// True when `search` is empty (exactly; it is not trimmed) or is part of the
// name, maker or model, ignoring letter case but not accents.
bool matches(const DeviceRecord& device, const QString& search);
QList<std::shared_ptr<DeviceRecord>> filtered(const QList<std::shared_ptr<DeviceRecord>>& devices,
                                              const QString& search);

// Sections in category order, only those with devices; a stored category
// that is no case falls under "Otros".
QList<Section> sections(const QList<std::shared_ptr<DeviceRecord>>& devices);

// "4,6 W · En línea": the live input power when there is one, then the
// connection: "Manual" for a hand-entered device, else "Sin conexión"
// without a live reading, else "En línea".
QString rowSubtitle(const DeviceRecord& device, const std::optional<DeviceReading>& reading);
// The row's battery level: live when the reading has one, else the level
// entered by hand (possibly none); none for a level outside 0–100 %.
std::optional<double> rowBatteryLevel(const DeviceRecord& device, const std::optional<DeviceReading>& reading);

// Caption under a detected device's name, by its provider.
QString detectionCaption(const DeviceReading& reading);
// A detected device's symbol: its own, else its category's.
QString detectionSymbol(const DeviceReading& reading);

// The list is covered by "Sin dispositivos" only when nothing is registered
// and nothing is detected; the search plays no part.
bool showsEmptyState(qsizetype registeredCount, qsizetype detectionCount);

}  // namespace DeviceList
