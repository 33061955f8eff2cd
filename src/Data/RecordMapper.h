#pragma once

#include "Data/AlertEventRecord.h"
#include "Data/ChargerRecord.h"
#include "Data/DeviceRecord.h"
#include "Data/PortAssignmentRecord.h"
#include "Data/SampleRecord.h"

#include <memory>

namespace SQLite {
class Statement;
}

class ColumnBinder;
class ColumnReader;

// Each table's values to and from its columns, in the schema's column
// order. Reading keeps every number in range: other programs and old
// versions may have written anything.
namespace RecordMapper {

void bind(ColumnBinder& binder, const DeviceRecordValues& values);
void bind(ColumnBinder& binder, const ChargerRecordValues& values);
void bind(ColumnBinder& binder, const PortAssignmentRecordValues& values);
void bind(ColumnBinder& binder, const AlertEventRecordValues& values);
// Any record but a sample, which SampleInsert writes and nothing updates.
void bind(ColumnBinder& binder, const PersistentRecord& record);

DeviceRecordValues readDevice(ColumnReader& reader);
ChargerRecordValues readCharger(ColumnReader& reader);
PortAssignmentRecordValues readPortAssignment(ColumnReader& reader);
SampleRecordValues readSample(ColumnReader& reader);
AlertEventRecordValues readAlertEvent(ColumnReader& reader);

// A new record of `type` from a row read by StoreStatements::selectSql,
// whose column 0 (the row id) it leaves to the caller.
std::shared_ptr<PersistentRecord> makeRecord(StoreAccess access, RecordType type, const SQLite::Statement& row);

}  // namespace RecordMapper
