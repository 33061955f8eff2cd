/*
 * Moves values between records and SQL statements, by position and not by name. Each call on the
 * binder or reader handles the next column, so the order of the calls is the table's column order,
 * and a bind() and its read function must change together. The general bind() and makeRecord()
 * choose the function for a record's type. Samples are read through the SampleColumns list and are
 * not bound here.
 */
#include "Data/RecordMapper.h"

#include "Data/ColumnBinder.h"
#include "Data/ColumnReader.h"
#include "Data/Overloaded.h"
#include "Data/SampleColumns.h"
#include "Domain/Models/DeviceKey.h"
#include "Domain/Models/Plausible.h"

#include <variant>

namespace RecordMapper {

// ---- DeviceRecord ------------------------------------------------------------

void bind(ColumnBinder& b, const DeviceRecordValues& v)
{
    // Sixteen calls for the sixteen columns of DeviceRecord; leaving one out would shift every
    // value after it into the wrong column.
    b.uuid(v.id);
    b.text(v.name);
    b.text(v.manufacturer);
    b.text(v.model);
    b.text(v.categoryRaw);
    b.text(v.sourceKey);
    b.text(v.notes);
    b.text(v.symbolName);
    b.number(v.manualBatteryLevel);
    b.time(v.manualUpdatedAt);
    b.number(v.capacitymAh);
    b.number(v.capacityWh);
    b.number(v.maxOutputWatts);
    b.text(v.portsDescription);
    b.time(v.createdAt);
    b.time(v.lastSeenAt);
}

// Columns that may be NULL are read into optional fields. Numbers pass through Plausible on the
// way in, whereas bind() writes the fields as they stand.
DeviceRecordValues readDevice(ColumnReader& r)
{
    DeviceRecordValues v;
    v.id = r.uuid();
    v.name = r.text();
    v.manufacturer = r.text();
    v.model = r.text();
    v.categoryRaw = r.text();
    v.sourceKey = r.optionalText();
    v.notes = r.text();
    v.symbolName = r.optionalText();
    v.manualBatteryLevel = Plausible::level(r.number());
    v.manualUpdatedAt = r.optionalTime();
    v.capacitymAh = Plausible::amount(r.number());
    v.capacityWh = Plausible::amount(r.number());
    v.maxOutputWatts = Plausible::amount(r.number());
    v.portsDescription = r.text();
    v.createdAt = r.time();
    v.lastSeenAt = r.optionalTime();
    // Earlier versions stored a placeholder for this computer's unknown maker.
    if (v.sourceKey == DeviceKey::macInternal && v.manufacturer == QStringLiteral("—"))
        v.manufacturer.clear();
    // The cleared maker exists only in the returned values; nothing here writes it back to the
    // row.
    return v;
}

// ---- ChargerRecord -----------------------------------------------------------

void bind(ColumnBinder& b, const ChargerRecordValues& v)
{
    b.uuid(v.id);
    b.text(v.name);
    b.text(v.profileID);
    b.blob(v.genericSpecData);
    b.time(v.createdAt);
}

ChargerRecordValues readCharger(ColumnReader& r)
{
    ChargerRecordValues v;
    v.id = r.uuid();
    v.name = r.text();
    v.profileID = r.text();
    v.genericSpecData = r.blob();
    v.createdAt = r.time();
    return v;
}

// ---- PortAssignmentRecord ----------------------------------------------------

void bind(ColumnBinder& b, const PortAssignmentRecordValues& v)
{
    b.text(v.portID);
    b.uuid(v.deviceID);
    b.number(v.estimatedWatts);
    b.uuid(v.charger);
}

PortAssignmentRecordValues readPortAssignment(ColumnReader& r)
{
    PortAssignmentRecordValues v;
    v.portID = r.text();
    // A port may have no device, and an assignment no charger, so both identifiers may be NULL.
    v.deviceID = r.optionalUuid();
    v.estimatedWatts = Plausible::amount(r.number());
    v.charger = r.optionalUuid();
    return v;
}

// ---- SampleRecord: driven by SampleColumns -----------------------------------

SampleRecordValues readSample(ColumnReader& r)
{
    SampleRecordValues v;
    // The row's columns must come in the order of this list, the same one the table is created
    // from.
    for (const auto& column : SampleColumns::all) {
        // The column's field is a pointer to a member, and its type selects both the reader call
        // and the place for the value. A column without a field must still be skipped, or each
        // later field would get the value of the column before its own.
        std::visit(Overloaded{[&](std::monostate) { r.skip(); },
                              [&](Timestamp SampleRecordValues::*member) { v.*member = r.time(); },
                              [&](QString SampleRecordValues::*member) { v.*member = r.text(); },
                              [&](std::optional<double> SampleRecordValues::*member) {
                                  // The column is passed along so that the check can depend on
                                  // which quantity the number is.
                                  v.*member = SampleColumns::readable(column.column, r.number());
                              }},
                   column.field);
    }
    return v;
}

// ---- AlertEventRecord --------------------------------------------------------

void bind(ColumnBinder& b, const AlertEventRecordValues& v)
{
    b.time(v.timestamp);
    b.text(v.kindRaw);
    b.text(v.deviceKey);
    b.text(v.deviceName);
    b.text(v.message);
    b.boolean(v.isRead);
}

AlertEventRecordValues readAlertEvent(ColumnReader& r)
{
    AlertEventRecordValues v;
    v.timestamp = r.time();
    v.kindRaw = r.text();
    v.deviceKey = r.text();
    v.deviceName = r.text();
    v.message = r.text();
    v.isRead = r.boolean();
    return v;
}

// ---- any record --------------------------------------------------------------

void bind(ColumnBinder& binder, const PersistentRecord& record)
{
    // The casts are unchecked and rely on recordType() naming the object's real class. With no
    // default case, compilers can warn when a new record type is not handled.
    switch (record.recordType()) {
    case RecordType::device: return bind(binder, static_cast<const DeviceRecord&>(record).values());
    case RecordType::charger: return bind(binder, static_cast<const ChargerRecord&>(record).values());
    case RecordType::portAssignment: return bind(binder, static_cast<const PortAssignmentRecord&>(record).values());
    // Returns without binding anything, so a caller cannot write a sample through this function.
    case RecordType::sample: return;
    case RecordType::alertEvent: return bind(binder, static_cast<const AlertEventRecord&>(record).values());
    }
}

// A StoreAccess can be created only by StoreQueries and UnitOfWork, which keeps this way of making
// records to them. The record gets its values and nothing more: context, row id and stored flag
// are not set here.
std::shared_ptr<PersistentRecord> makeRecord(StoreAccess access, RecordType type, const SQLite::Statement& row)
{
    // Reading starts at column 1, so the query has to select one other column ahead of the
    // record's own.
    ColumnReader reader(row, 1);
    switch (type) {
    case RecordType::device: return std::make_shared<DeviceRecord>(access, readDevice(reader));
    case RecordType::charger: return std::make_shared<ChargerRecord>(access, readCharger(reader));
    case RecordType::portAssignment: return std::make_shared<PortAssignmentRecord>(access, readPortAssignment(reader));
    case RecordType::sample: return std::make_shared<SampleRecord>(access, readSample(reader));
    case RecordType::alertEvent: return std::make_shared<AlertEventRecord>(access, readAlertEvent(reader));
    }
    // Reached only when `type` holds a value outside the enumeration.
    return nullptr;
}

}  // namespace RecordMapper
