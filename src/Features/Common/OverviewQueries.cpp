/*
 * Describes the reads without running them: both record lists have an empty filter and sort by
 * creation time, while alerts use a shared unread predicate.
 */
#include "Features/Common/OverviewQueries.h"

#include "Data/ChargerRecord.h"
#include "Data/DeviceRecord.h"

namespace OverviewQueries {

FetchDescriptor<DeviceRecord> devices() { return {{}, sortedBy<DeviceRecord>(&DeviceRecord::createdAt)}; }

FetchDescriptor<ChargerRecord> chargers() { return {{}, sortedBy<ChargerRecord>(&ChargerRecord::createdAt)}; }

FetchDescriptor<AlertEventRecord> unreadAlerts(qsizetype shown) { return {AlertEventPredicate::unread(), true, shown}; }

}  // namespace OverviewQueries
