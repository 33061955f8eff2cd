#pragma once

#include "Data/FetchDescriptor.h"

#include <QtGlobal>

class ChargerRecord;
class DeviceRecord;

// What both overviews, the dashboard and the tray panel, read from the
// store, so they never disagree on which records they show or in what order.
namespace OverviewQueries {

// Devices in the order they were added, so a card keeps its place.
FetchDescriptor<DeviceRecord> devices();
// Chargers in the order they were added.
FetchDescriptor<ChargerRecord> chargers();
// The newest `shown` unread alerts, newest first; the query's count still
// covers every unread one.
FetchDescriptor<AlertEventRecord> unreadAlerts(qsizetype shown);

}  // namespace OverviewQueries
