#include "Data/StoreContext.h"

#include "Data/AlertEventRecord.h"
#include "Data/ChargerRecord.h"
#include "Data/DeviceRecord.h"
#include "Data/PersistenceSchema.h"
#include "Data/PortAssignmentRecord.h"
#include "Data/SampleRecord.h"
#include "Data/StoreError.h"
#include "Domain/Models/DeviceKey.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <array>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

namespace {

constexpr std::size_t typeCount = 5;

std::size_t indexOf(RecordType type)
{
    return static_cast<std::size_t>(type);
}

StoreError storeError(const std::exception& error)
{
    return StoreError(QString::fromUtf8(error.what()));
}

// ---- statements, built only from the schema's own names -------------------

std::string tableOf(RecordType type)
{
    return PersistenceSchema::tableName(type).toStdString();
}

std::string columnList(RecordType type)
{
    return PersistenceSchema::columnNames(type).join(QStringLiteral(", ")).toStdString();
}

std::string insertSql(RecordType type)
{
    const auto columns = PersistenceSchema::columnNames(type);
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks.append(QStringLiteral("?"));
    return "INSERT INTO " + tableOf(type) + " (" + columnList(type) + ") VALUES ("
        + marks.join(QStringLiteral(", ")).toStdString() + ")";
}

std::string updateSql(RecordType type)
{
    QStringList assignments;
    for (const QString& column : PersistenceSchema::columnNames(type))
        assignments.append(column + QStringLiteral(" = ?"));
    return "UPDATE " + tableOf(type) + " SET " + assignments.join(QStringLiteral(", ")).toStdString()
        + " WHERE rowid = ?";
}

std::string selectSql(RecordType type)
{
    return "SELECT rowid, " + columnList(type) + " FROM " + tableOf(type);
}

// A sample predicate as a condition with its values, bound by position.
struct SqlCondition {
    std::string text;  // empty: no condition
    std::vector<std::variant<qint64, std::string>> values;
};

SqlCondition conditionFor(const SamplePredicate& predicate)
{
    SqlCondition condition;
    QStringList parts;
    if (predicate.notBefore) {
        parts.append(QStringLiteral("timestamp >= ?"));
        condition.values.emplace_back(toMSecs(*predicate.notBefore));
    }
    if (predicate.notAfter) {
        parts.append(QStringLiteral("timestamp <= ?"));
        condition.values.emplace_back(toMSecs(*predicate.notAfter));
    }
    if (predicate.before) {
        parts.append(QStringLiteral("timestamp < ?"));
        condition.values.emplace_back(toMSecs(*predicate.before));
    }
    if (predicate.deviceKey) {
        parts.append(QStringLiteral("deviceKey = ?"));
        condition.values.emplace_back(predicate.deviceKey->toStdString());
    }
    condition.text = parts.join(QStringLiteral(" AND ")).toStdString();
    return condition;
}

std::string whereClause(const SqlCondition& condition)
{
    return condition.text.empty() ? std::string() : " WHERE " + condition.text;
}

void bindCondition(SQLite::Statement& statement, const SqlCondition& condition)
{
    int index = 1;
    for (const auto& value : condition.values) {
        if (const auto* number = std::get_if<qint64>(&value))
            statement.bind(index++, static_cast<int64_t>(*number));
        else
            statement.bind(index++, std::get<std::string>(value));
    }
}

void bindCondition(sqlite3_stmt* statement, const SqlCondition& condition)
{
    int index = 1;
    for (const auto& value : condition.values) {
        if (const auto* number = std::get_if<qint64>(&value)) {
            sqlite3_bind_int64(statement, index++, *number);
        } else {
            const auto& text = std::get<std::string>(value);
            sqlite3_bind_text(statement, index++, text.data(), int(text.size()), SQLITE_TRANSIENT);
        }
    }
}

// ---- binding values --------------------------------------------------------

class Binder {
public:
    explicit Binder(SQLite::Statement& statement) : m_statement(statement) {}

    int next() const { return m_index; }
    void text(const QString& value) { m_statement.bind(m_index++, value.toStdString()); }
    void text(const std::optional<QString>& value) { value ? text(*value) : null(); }
    void number(std::optional<double> value) { value ? m_statement.bind(m_index++, *value) : null(); }
    void time(Timestamp value) { m_statement.bind(m_index++, static_cast<int64_t>(toMSecs(value))); }
    void time(std::optional<Timestamp> value) { value ? time(*value) : null(); }
    void uuid(const QUuid& value) { text(DeviceKey::uuidText(value)); }
    void uuid(const std::optional<QUuid>& value) { value ? uuid(*value) : null(); }
    void boolean(bool value) { m_statement.bind(m_index++, value ? 1 : 0); }
    void blob(const std::optional<QByteArray>& value)
    {
        if (value)
            m_statement.bind(m_index++, value->constData(), int(value->size()));
        else
            null();
    }
    void rowID(qint64 value) { m_statement.bind(m_index++, static_cast<int64_t>(value)); }

private:
    void null() { m_statement.bind(m_index++); }

    SQLite::Statement& m_statement;
    int m_index = 1;
};

void bindValues(Binder& b, const DeviceRecordValues& v)
{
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

void bindValues(Binder& b, const ChargerRecordValues& v)
{
    b.uuid(v.id);
    b.text(v.name);
    b.text(v.profileID);
    b.blob(v.genericSpecData);
    b.time(v.createdAt);
}

void bindValues(Binder& b, const PortAssignmentRecordValues& v)
{
    b.text(v.portID);
    b.uuid(v.deviceID);
    b.number(v.estimatedWatts);
    b.uuid(v.charger);
}

void bindValues(Binder& b, const SampleRecordValues& v)
{
    b.time(v.timestamp);
    b.text(v.deviceKey);
    b.text(v.deviceName);
    b.number(v.inputPower);
    b.text(v.inputPowerSourceRaw);
    b.number(v.batteryPower);
    b.text(v.batteryPowerSourceRaw);
    b.number(v.batteryLevel);
    b.text(v.batteryLevelSourceRaw);
    b.number(v.voltage);
    b.number(v.current);
    b.number(v.temperature);
    b.text(v.chargingStateRaw);
}

void bindValues(Binder& b, const AlertEventRecordValues& v)
{
    b.time(v.timestamp);
    b.text(v.kindRaw);
    b.text(v.deviceKey);
    b.text(v.deviceName);
    b.text(v.message);
    b.boolean(v.isRead);
}

void bindRecord(Binder& binder, const PersistentRecord& record)
{
    switch (record.recordType()) {
    case RecordType::device: return bindValues(binder, static_cast<const DeviceRecord&>(record).values());
    case RecordType::charger: return bindValues(binder, static_cast<const ChargerRecord&>(record).values());
    case RecordType::portAssignment:
        return bindValues(binder, static_cast<const PortAssignmentRecord&>(record).values());
    case RecordType::sample: return bindValues(binder, static_cast<const SampleRecord&>(record).values());
    case RecordType::alertEvent: return bindValues(binder, static_cast<const AlertEventRecord&>(record).values());
    }
}

// ---- reading values --------------------------------------------------------

class Reader {
public:
    Reader(const SQLite::Statement& statement, int first) : m_statement(statement), m_index(first) {}

    QString text() { return textOf(column()); }
    std::optional<QString> optionalText()
    {
        const auto c = column();
        return c.isNull() ? std::nullopt : std::optional<QString>(textOf(c));
    }
    std::optional<double> number()
    {
        const auto c = column();
        return c.isNull() ? std::nullopt : std::optional<double>(c.getDouble());
    }
    Timestamp time() { return timestampFromMSecs(column().getInt64()); }
    std::optional<Timestamp> optionalTime()
    {
        const auto c = column();
        return c.isNull() ? std::nullopt : std::optional<Timestamp>(timestampFromMSecs(c.getInt64()));
    }
    QUuid uuid() { return QUuid::fromString(text()); }
    std::optional<QUuid> optionalUuid()
    {
        const auto value = optionalText();
        return value ? std::optional<QUuid>(QUuid::fromString(*value)) : std::nullopt;
    }
    bool boolean() { return column().getInt64() != 0; }
    std::optional<QByteArray> blob()
    {
        const auto c = column();
        if (c.isNull())
            return std::nullopt;
        const auto* data = static_cast<const char*>(c.getBlob());
        return QByteArray(data, c.getBytes());
    }

private:
    SQLite::Column column() { return m_statement.getColumn(m_index++); }
    static QString textOf(const SQLite::Column& c)
    {
        const char* data = c.getText();  // text before its length, as SQLite asks
        return QString::fromUtf8(data, c.getBytes());
    }

    const SQLite::Statement& m_statement;
    int m_index;
};

DeviceRecordValues readDevice(Reader& r)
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
    v.manualBatteryLevel = r.number();
    v.manualUpdatedAt = r.optionalTime();
    v.capacitymAh = r.number();
    v.capacityWh = r.number();
    v.maxOutputWatts = r.number();
    v.portsDescription = r.text();
    v.createdAt = r.time();
    v.lastSeenAt = r.optionalTime();
    return v;
}

ChargerRecordValues readCharger(Reader& r)
{
    ChargerRecordValues v;
    v.id = r.uuid();
    v.name = r.text();
    v.profileID = r.text();
    v.genericSpecData = r.blob();
    v.createdAt = r.time();
    return v;
}

PortAssignmentRecordValues readPortAssignment(Reader& r)
{
    PortAssignmentRecordValues v;
    v.portID = r.text();
    v.deviceID = r.optionalUuid();
    v.estimatedWatts = r.number();
    v.charger = r.optionalUuid();
    return v;
}

SampleRecordValues readSample(Reader& r)
{
    SampleRecordValues v;
    v.timestamp = r.time();
    v.deviceKey = r.text();
    v.deviceName = r.text();
    v.inputPower = r.number();
    v.inputPowerSourceRaw = r.text();
    v.batteryPower = r.number();
    v.batteryPowerSourceRaw = r.text();
    v.batteryLevel = r.number();
    v.batteryLevelSourceRaw = r.text();
    v.voltage = r.number();
    v.current = r.number();
    v.temperature = r.number();
    v.chargingStateRaw = r.text();
    return v;
}

AlertEventRecordValues readAlertEvent(Reader& r)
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

std::shared_ptr<PersistentRecord> makeRecord(StoreAccess access, RecordType type, const SQLite::Statement& row)
{
    Reader reader(row, 1);  // column 0 is the row id
    switch (type) {
    case RecordType::device: return std::make_shared<DeviceRecord>(access, readDevice(reader));
    case RecordType::charger: return std::make_shared<ChargerRecord>(access, readCharger(reader));
    case RecordType::portAssignment:
        return std::make_shared<PortAssignmentRecord>(access, readPortAssignment(reader));
    case RecordType::sample: return std::make_shared<SampleRecord>(access, readSample(reader));
    case RecordType::alertEvent: return std::make_shared<AlertEventRecord>(access, readAlertEvent(reader));
    }
    return nullptr;
}

// ---- the direct read of sample values --------------------------------------

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using RawStatement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Device keys and names repeat on almost every row; sharing one QString per
// distinct text saves a conversion and an allocation per sample.
class TextCache {
public:
    QString get(const unsigned char* data, int size)
    {
        const auto* bytes = reinterpret_cast<const char*>(data);
        for (auto& entry : m_entries) {
            if (entry.bytes.size() == std::size_t(size) && std::memcmp(entry.bytes.data(), bytes, size) == 0)
                return entry.text;
        }
        QString text = QString::fromUtf8(bytes, size);
        if (m_entries.size() < 64)
            m_entries.push_back({std::string(bytes, size), text});
        return text;
    }

private:
    struct Entry {
        std::string bytes;
        QString text;
    };
    std::vector<Entry> m_entries;
};

std::optional<double> optionalDouble(sqlite3_stmt* s, int column)
{
    if (sqlite3_column_type(s, column) == SQLITE_NULL)
        return std::nullopt;
    return sqlite3_column_double(s, column);
}

std::string_view rawText(sqlite3_stmt* s, int column)
{
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    const int size = sqlite3_column_bytes(s, column);
    return data ? std::string_view(data, size) : std::string_view();
}

bool byTimestamp(const PowerSample& a, const PowerSample& b)
{
    return a.timestamp < b.timestamp;
}

} // namespace

// ---- pending work ------------------------------------------------------------

struct StoreContext::Pending {
    // One object per stored row while it lives.
    std::array<std::unordered_map<qint64, std::weak_ptr<PersistentRecord>>, typeCount> identity;
    std::array<std::size_t, typeCount> sweepAt{1024, 1024, 1024, 1024, 1024};
    // Records not yet written, in insertion order.
    std::array<std::vector<std::shared_ptr<PersistentRecord>>, typeCount> inserted;
    // Stored records to delete; held so their objects stay the same until saved.
    std::array<std::vector<std::shared_ptr<PersistentRecord>>, typeCount> deleted;
    std::unordered_set<qint64> deletedSampleRows;
    std::vector<SamplePredicate> sampleDeleteFilters;
    // Stored records with assignments not yet written; held so a dropped
    // record keeps its changes.
    std::unordered_map<PersistentRecord*, std::shared_ptr<PersistentRecord>> updated;

    bool hasSampleChanges() const
    {
        return !inserted[indexOf(RecordType::sample)].empty() || !deletedSampleRows.empty()
            || !sampleDeleteFilters.empty();
    }

    bool sampleDeleted(qint64 rowID, Timestamp timestamp, const QString& key) const
    {
        if (deletedSampleRows.count(rowID))
            return true;
        for (const auto& filter : sampleDeleteFilters) {
            if (filter.matches(timestamp, key))
                return true;
        }
        return false;
    }

    void sweep(RecordType type)
    {
        auto& map = identity[indexOf(type)];
        if (map.size() < sweepAt[indexOf(type)])
            return;
        for (auto it = map.begin(); it != map.end();)
            it = it->second.expired() ? map.erase(it) : std::next(it);
        sweepAt[indexOf(type)] = std::max<std::size_t>(1024, map.size() * 2);
    }
};

StoreContext::StoreContext(std::unique_ptr<SQLite::Database> database, QObject* parent)
    : QObject(parent), m_database(std::move(database)), m_pending(std::make_unique<Pending>())
{
}

StoreContext::~StoreContext() = default;

void StoreContext::insert(const std::shared_ptr<PersistentRecord>& record)
{
    if (!record || record->m_context)
        return;
    record->m_context = this;
    m_pending->inserted[indexOf(record->recordType())].push_back(record);
    emit changed(record->recordType());
}

void StoreContext::deleteRecord(const std::shared_ptr<PersistentRecord>& record)
{
    if (!record || record->m_context != this || record->m_deleted)
        return;
    const RecordType type = record->recordType();
    if (type == RecordType::charger) {
        // The store cascades too; doing it here keeps unsaved reads right.
        try {
            for (const auto& port : portsOf(static_cast<const ChargerRecord&>(*record)))
                deleteRecord(port);
        } catch (const StoreError&) {
            // The stored assignments still go with the charger when it is saved.
        }
    }
    record->m_deleted = true;
    auto& pending = *m_pending;
    if (record->m_rowID == 0) {
        auto& inserted = pending.inserted[indexOf(type)];
        inserted.erase(std::remove(inserted.begin(), inserted.end(), record), inserted.end());
    } else {
        pending.deleted[indexOf(type)].push_back(record);
        pending.updated.erase(record.get());
        if (type == RecordType::sample)
            pending.deletedSampleRows.insert(record->m_rowID);
    }
    emit changed(type);
}

void StoreContext::deleteSamples(const SamplePredicate& predicate)
{
    auto& pending = *m_pending;
    auto& inserted = pending.inserted[indexOf(RecordType::sample)];
    std::erase_if(inserted, [&](const std::shared_ptr<PersistentRecord>& record) {
        const auto& sample = static_cast<const SampleRecord&>(*record);
        if (!predicate.matches(sample.timestamp(), sample.deviceKey()))
            return false;
        record->m_deleted = true;
        return true;
    });
    for (const auto& [rowID, weak] : pending.identity[indexOf(RecordType::sample)]) {
        if (auto record = weak.lock()) {
            const auto& sample = static_cast<const SampleRecord&>(*record);
            if (predicate.matches(sample.timestamp(), sample.deviceKey()))
                record->m_deleted = true;
        }
    }
    pending.sampleDeleteFilters.push_back(predicate);
    emit changed(RecordType::sample);
}

void StoreContext::recordDidChange(PersistentRecord& record)
{
    if (record.m_rowID != 0)
        m_pending->updated[&record] = record.shared_from_this();
    emit changed(record.recordType());
}

bool StoreContext::hasChanges() const
{
    const auto& pending = *m_pending;
    for (std::size_t i = 0; i < typeCount; ++i) {
        if (!pending.inserted[i].empty() || !pending.deleted[i].empty())
            return true;
    }
    return !pending.sampleDeleteFilters.empty() || !pending.updated.empty();
}

QList<std::shared_ptr<PersistentRecord>> StoreContext::allRecords(RecordType type)
{
    auto& pending = *m_pending;
    auto& identity = pending.identity[indexOf(type)];
    pending.sweep(type);
    QList<std::shared_ptr<PersistentRecord>> records;
    try {
        SQLite::Statement query(*m_database, selectSql(type) + " ORDER BY rowid");
        while (query.executeStep()) {
            const qint64 rowID = query.getColumn(0).getInt64();
            auto& slot = identity[rowID];
            auto record = slot.lock();
            if (!record) {
                record = makeRecord(StoreAccess(), type, query);
                record->m_context = this;
                record->m_rowID = rowID;
                slot = record;
            }
            if (!record->m_deleted)
                records.append(std::move(record));
        }
    } catch (const SQLite::Exception& error) {
        throw storeError(error);
    }
    for (const auto& record : pending.inserted[indexOf(type)])
        records.append(record);
    return records;
}

QList<std::shared_ptr<SampleRecord>> StoreContext::fetchSampleRecords(const FetchDescriptor<SampleRecord>& descriptor)
{
    auto& pending = *m_pending;
    auto& identity = pending.identity[indexOf(RecordType::sample)];
    pending.sweep(RecordType::sample);
    const SqlCondition condition = conditionFor(descriptor.predicate);
    QList<std::shared_ptr<SampleRecord>> stored;
    try {
        SQLite::Statement query(*m_database, selectSql(RecordType::sample) + whereClause(condition)
                                                 + (descriptor.sortByTimestamp ? " ORDER BY timestamp" : ""));
        bindCondition(query, condition);
        while (query.executeStep()) {
            const qint64 rowID = query.getColumn(0).getInt64();
            auto& slot = identity[rowID];
            auto record = std::static_pointer_cast<SampleRecord>(slot.lock());
            if (!record) {
                record = std::static_pointer_cast<SampleRecord>(makeRecord(StoreAccess(), RecordType::sample, query));
                record->m_context = this;
                record->m_rowID = rowID;
                slot = record;
            }
            if (!record->m_deleted && !pending.sampleDeleted(rowID, record->timestamp(), record->deviceKey()))
                stored.append(std::move(record));
        }
    } catch (const SQLite::Exception& error) {
        throw storeError(error);
    }

    QList<std::shared_ptr<SampleRecord>> unsaved;
    for (const auto& record : pending.inserted[indexOf(RecordType::sample)]) {
        auto sample = std::static_pointer_cast<SampleRecord>(record);
        if (descriptor.predicate.matches(sample->timestamp(), sample->deviceKey()))
            unsaved.append(std::move(sample));
    }
    if (unsaved.isEmpty())
        return stored;
    if (!descriptor.sortByTimestamp)
        return stored + unsaved;
    const auto earlier = [](const auto& a, const auto& b) { return a->timestamp() < b->timestamp(); };
    std::stable_sort(unsaved.begin(), unsaved.end(), earlier);
    QList<std::shared_ptr<SampleRecord>> merged;
    merged.reserve(stored.size() + unsaved.size());
    std::merge(stored.begin(), stored.end(), unsaved.begin(), unsaved.end(), std::back_inserter(merged), earlier);
    return merged;
}

QList<PowerSample> StoreContext::fetchSampleValues(const FetchDescriptor<SampleRecord>& descriptor)
{
    const auto& pending = *m_pending;
    const SqlCondition condition = conditionFor(descriptor.predicate);
    const std::string sql = selectSql(RecordType::sample) + whereClause(condition)
        + (descriptor.sortByTimestamp ? " ORDER BY timestamp" : "");
    sqlite3* db = m_database->getHandle();
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &prepared, nullptr) != SQLITE_OK)
        throw StoreError(QString::fromUtf8(sqlite3_errmsg(db)));
    const RawStatement statement(prepared);
    bindCondition(prepared, condition);

    const bool checkDeletes = !pending.deletedSampleRows.empty() || !pending.sampleDeleteFilters.empty();
    TextCache keys;
    TextCache names;
    QList<PowerSample> stored;
    int step;
    while ((step = sqlite3_step(prepared)) == SQLITE_ROW) {
        PowerSample sample;
        sample.timestamp = timestampFromMSecs(sqlite3_column_int64(prepared, 1));
        sample.deviceKey = keys.get(sqlite3_column_text(prepared, 2), sqlite3_column_bytes(prepared, 2));
        if (checkDeletes && pending.sampleDeleted(sqlite3_column_int64(prepared, 0), sample.timestamp, sample.deviceKey))
            continue;
        sample.deviceName = names.get(sqlite3_column_text(prepared, 3), sqlite3_column_bytes(prepared, 3));
        sample.inputPower = optionalDouble(prepared, 4);
        sample.inputPowerSource = SampleRecord::sourceOf(sample.inputPower, rawText(prepared, 5));
        sample.batteryPower = optionalDouble(prepared, 6);
        sample.batteryPowerSource = SampleRecord::sourceOf(sample.batteryPower, rawText(prepared, 7));
        sample.batteryLevel = optionalDouble(prepared, 8);
        sample.batteryLevelSource = SampleRecord::sourceOf(sample.batteryLevel, rawText(prepared, 9));
        sample.voltage = optionalDouble(prepared, 10);
        sample.current = optionalDouble(prepared, 11);
        sample.temperature = optionalDouble(prepared, 12);
        sample.chargingState = SampleRecord::chargingStateOf(rawText(prepared, 13));
        stored.append(std::move(sample));
    }
    if (step != SQLITE_DONE)
        throw StoreError(QString::fromUtf8(sqlite3_errmsg(db)));

    QList<PowerSample> unsaved;
    for (const auto& record : pending.inserted[indexOf(RecordType::sample)]) {
        const auto& sample = static_cast<const SampleRecord&>(*record);
        if (descriptor.predicate.matches(sample.timestamp(), sample.deviceKey()))
            unsaved.append(sample.sample());
    }
    if (unsaved.isEmpty())
        return stored;
    if (!descriptor.sortByTimestamp)
        return stored + unsaved;
    std::stable_sort(unsaved.begin(), unsaved.end(), byTimestamp);
    QList<PowerSample> merged;
    merged.reserve(stored.size() + unsaved.size());
    std::merge(stored.begin(), stored.end(), unsaved.begin(), unsaved.end(), std::back_inserter(merged), byTimestamp);
    return merged;
}

qsizetype StoreContext::countSamples(const SamplePredicate& predicate)
{
    if (m_pending->hasSampleChanges())
        return fetchSampleValues({predicate, false}).size();
    const SqlCondition condition = conditionFor(predicate);
    try {
        SQLite::Statement query(*m_database, "SELECT count(*) FROM SampleRecord" + whereClause(condition));
        bindCondition(query, condition);
        query.executeStep();
        return qsizetype(query.getColumn(0).getInt64());
    } catch (const SQLite::Exception& error) {
        throw storeError(error);
    }
}

QList<std::shared_ptr<PortAssignmentRecord>> StoreContext::portsOf(const ChargerRecord& charger)
{
    const QUuid id = charger.id();
    return fetch<PortAssignmentRecord>(
        {[id](const PortAssignmentRecord& port) { return port.values().charger == id; }, {}});
}

std::shared_ptr<ChargerRecord> StoreContext::chargerWithID(const QUuid& id)
{
    const auto found = fetch<ChargerRecord>({[id](const ChargerRecord& charger) { return charger.id() == id; }, {}});
    return found.isEmpty() ? nullptr : found.first();
}

void StoreContext::save()
{
    if (!hasChanges())
        return;
    auto& pending = *m_pending;
    std::vector<std::pair<std::shared_ptr<PersistentRecord>, qint64>> written;
    try {
        m_database->exec("BEGIN IMMEDIATE");
        try {
            for (RecordType type : PersistenceSchema::models()) {
                if (pending.deleted[indexOf(type)].empty())
                    continue;
                SQLite::Statement remove(*m_database, "DELETE FROM " + tableOf(type) + " WHERE rowid = ?");
                for (const auto& record : pending.deleted[indexOf(type)]) {
                    remove.bind(1, static_cast<int64_t>(record->m_rowID));
                    remove.exec();
                    remove.reset();
                }
            }
            for (const auto& filter : pending.sampleDeleteFilters) {
                const SqlCondition condition = conditionFor(filter);
                SQLite::Statement remove(*m_database, "DELETE FROM SampleRecord" + whereClause(condition));
                bindCondition(remove, condition);
                remove.exec();
            }
            for (RecordType type : PersistenceSchema::models()) {
                if (pending.inserted[indexOf(type)].empty())
                    continue;
                SQLite::Statement add(*m_database, insertSql(type));
                for (const auto& record : pending.inserted[indexOf(type)]) {
                    Binder binder(add);
                    bindRecord(binder, *record);
                    add.exec();
                    add.reset();
                    written.emplace_back(record, m_database->getLastInsertRowid());
                }
            }
            for (const auto& [address, record] : pending.updated) {
                SQLite::Statement update(*m_database, updateSql(record->recordType()));
                Binder binder(update);
                bindRecord(binder, *record);
                binder.rowID(record->m_rowID);
                update.exec();
            }
            m_database->exec("COMMIT");
        } catch (...) {
            if (!sqlite3_get_autocommit(m_database->getHandle())) {
                try {
                    m_database->exec("ROLLBACK");
                } catch (const SQLite::Exception&) {
                    // The connection rolls back by itself when it cannot.
                }
            }
            throw;
        }
    } catch (const SQLite::Exception& error) {
        throw storeError(error);
    }

    for (const auto& [record, rowID] : written) {
        record->m_rowID = rowID;
        pending.identity[indexOf(record->recordType())][rowID] = record;
    }
    for (std::size_t i = 0; i < typeCount; ++i) {
        for (const auto& record : pending.deleted[i])
            pending.identity[i].erase(record->m_rowID);
        pending.deleted[i].clear();
        pending.inserted[i].clear();
    }
    if (!pending.sampleDeleteFilters.empty()) {
        std::erase_if(pending.identity[indexOf(RecordType::sample)], [](const auto& entry) {
            const auto record = entry.second.lock();
            return !record || record->m_deleted;
        });
    }
    pending.deletedSampleRows.clear();
    pending.sampleDeleteFilters.clear();
    pending.updated.clear();
}
