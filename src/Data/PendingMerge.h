#pragma once

#include "Domain/Models/PowerSample.h"

#include <QList>

#include <memory>
#include <vector>

class AlertEventRecord;
class SampleRecord;

// How the changed and unsaved records join what a fetch read from the file,
// so that every read sees the context's pending work in the order it asked.
namespace PendingMerge {

// Stored and unsaved alert events in the order of a read, cut to `limit`
// (-1: none): stored ones in row order, then unsaved ones in the order
// given, newest first when asked, a stable order within one timestamp.
QList<std::shared_ptr<AlertEventRecord>> alertEvents(const QList<std::shared_ptr<AlertEventRecord>>& stored,
                                                     const QList<std::shared_ptr<AlertEventRecord>>& unsaved,
                                                     bool newestFirst, qsizetype limit);

// Stored samples then unsaved ones; with `byTimestamp`, both in time order
// (the stored ones already are), unsaved after stored within a timestamp.
QList<std::shared_ptr<SampleRecord>> sampleRecords(QList<std::shared_ptr<SampleRecord>> stored,
                                                   QList<std::shared_ptr<SampleRecord>> unsaved, bool byTimestamp);

// Runs that are each in time order as one list in time order.
QList<PowerSample> runs(std::vector<QList<PowerSample>> runs);

}  // namespace PendingMerge
