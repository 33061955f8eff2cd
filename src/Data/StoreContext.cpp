#include "Data/StoreContext.h"

#include "Data/AlertEventRecord.h"
#include "Data/ChargerRecord.h"
#include "Data/DeviceRecord.h"
#include "Data/PersistenceSchema.h"
#include "Data/PortAssignmentRecord.h"
#include "Data/SampleColumns.h"
#include "Data/SampleRecord.h"
#include "Data/StoreError.h"
#include "Domain/Models/DeviceKey.h"
#include "Domain/Models/RecordID.h"
#include "Domain/Models/Plausible.h"

#include <QStringEncoder>
#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include <sys/mman.h>

namespace {

constexpr std::size_t typeCount = 5;

template <typename... Visitors>
struct Overloaded : Visitors... {
    using Visitors::operator()...;
};

using SampleColumns::Column;

std::size_t indexOf(RecordType type) { return static_cast<std::size_t>(type); }

// ---- statements, built only from the schema's own names -------------------

std::string tableOf(RecordType type) { return PersistenceSchema::tableName(type).toStdString(); }

std::string columnList(RecordType type)
{
    return PersistenceSchema::columnNames(type).join(QStringLiteral(", ")).toStdString();
}

// A record's own id is written once, when it is inserted. Another program
// may have stored it in another spelling (case, braces) or unreadable;
// writing it anew would cut it off from the ports that name it, or clash
// with another unreadable one.
bool isWrittenOnce(RecordType type, const QString& column)
{
    return (type == RecordType::device || type == RecordType::charger) && column == QLatin1String("id");
}

// What a column is set to from its bound value, parameter `number`. A port
// names its charger by the text the charger's id is stored under, whatever
// its spelling, so that the store's own reference check accepts it.
QString valueOf(RecordType type, const QString& column, int number)
{
    const QString value = QStringLiteral("?%1").arg(number);
    if (type != RecordType::portAssignment || column != QLatin1String("charger"))
        return value;
    return QStringLiteral("coalesce((SELECT id FROM ChargerRecord"
                          " WHERE upper(replace(replace(id, '{', ''), '}', '')) = %1 ORDER BY id = %1 DESC LIMIT 1),"
                          " %1)")
        .arg(value);
}

std::string insertSql(RecordType type)
{
    const auto columns = PersistenceSchema::columnNames(type);
    QStringList values;
    for (qsizetype i = 0; i < columns.size(); ++i)
        values.append(valueOf(type, columns[i], int(i) + 1));
    return "INSERT INTO " + tableOf(type) + " (" + columnList(type) + ") VALUES ("
           + values.join(QStringLiteral(", ")).toStdString() + ")";
}

// Every column keeps its parameter, column i being ?i+1, so that a record
// binds the same way in both statements; the row id comes last. A column
// written once is left out, its parameter bound and unused.
std::string updateSql(RecordType type)
{
    const auto columns = PersistenceSchema::columnNames(type);
    QStringList assignments;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (!isWrittenOnce(type, columns[i]))
            assignments.append(columns[i] + QStringLiteral(" = ") + valueOf(type, columns[i], int(i) + 1));
    }
    return "UPDATE " + tableOf(type) + " SET " + assignments.join(QStringLiteral(", ")).toStdString()
           + " WHERE rowid = ?" + std::to_string(columns.size() + 1);
}

// Column 0 is the row id; samples have none and read 0 there.
std::string selectSql(RecordType type)
{
    return std::string(type == RecordType::sample ? "SELECT 0, " : "SELECT rowid, ") + columnList(type) + " FROM "
           + tableOf(type);
}

// Whether an alert event is read, judged as the record reader judges it
// (the integer value of the column), whatever another program stored there.
constexpr const char* unreadCondition = "CAST(isRead AS INTEGER) = 0";
constexpr const char* readCondition = "CAST(isRead AS INTEGER) <> 0";

std::string whereClause(const std::string& condition)
{
    return condition.empty() ? std::string() : " WHERE " + condition;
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

std::string whereClause(const SqlCondition& condition) { return whereClause(condition.text); }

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
    void integer(qint64 value) { m_statement.bind(m_index++, static_cast<int64_t>(value)); }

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
    case RecordType::sample: return;  // written by SampleInsert, never updated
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
    // A text or a blob in a number's column is no number at all.
    std::optional<double> number()
    {
        const auto c = column();
        return c.isFloat() || c.isInteger() ? std::optional<double>(c.getDouble()) : std::nullopt;
    }
    Timestamp time() { return timestampFromMSecs(column().getInt64()); }
    std::optional<Timestamp> optionalTime()
    {
        const auto c = column();
        return c.isNull() ? std::nullopt : std::optional<Timestamp>(timestampFromMSecs(c.getInt64()));
    }
    // Any spelling of a UUID; an unreadable one reads as the null id, which
    // names no record.
    QUuid uuid() { return RecordID::parse(text()).value_or(QUuid()); }
    std::optional<QUuid> optionalUuid()
    {
        const auto value = optionalText();
        return value ? std::optional<QUuid>(RecordID::parse(*value).value_or(QUuid())) : std::nullopt;
    }
    bool boolean() { return column().getInt64() != 0; }
    void skip() { ++m_index; }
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
    v.manualBatteryLevel = Plausible::level(r.number());
    v.manualUpdatedAt = r.optionalTime();
    v.capacitymAh = Plausible::amount(r.number());
    v.capacityWh = Plausible::amount(r.number());
    v.maxOutputWatts = Plausible::amount(r.number());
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
    v.estimatedWatts = Plausible::amount(r.number());
    v.charger = r.optionalUuid();
    return v;
}

SampleRecordValues readSample(Reader& r)
{
    SampleRecordValues v;
    for (const auto& column : SampleColumns::all) {
        std::visit(Overloaded{[&](std::monostate) { r.skip(); },
                              [&](Timestamp SampleRecordValues::*member) { v.*member = r.time(); },
                              [&](QString SampleRecordValues::*member) { v.*member = r.text(); },
                              [&](std::optional<double> SampleRecordValues::*member) {
                                  v.*member = SampleColumns::readable(column.column, r.number());
                              }},
                   column.field);
    }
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
    case RecordType::portAssignment: return std::make_shared<PortAssignmentRecord>(access, readPortAssignment(reader));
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

RawStatement prepare(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &prepared, nullptr) != SQLITE_OK)
        throw StoreError::lastFailureOf(db);
    return RawStatement(prepared);
}

// Device keys and names repeat on almost every row; sharing one QString per
// distinct text saves a conversion and an allocation per sample.
class TextCache {
public:
    QString get(const unsigned char* data, int size)
    {
        const auto* bytes = reinterpret_cast<const char*>(data);
        if (m_last && m_last->bytes.size() == std::size_t(size) && std::memcmp(m_last->bytes.data(), bytes, size) == 0)
            return m_last->text;
        for (auto& entry : m_entries) {
            if (entry.bytes.size() == std::size_t(size) && std::memcmp(entry.bytes.data(), bytes, size) == 0) {
                m_last = &entry;
                return entry.text;
            }
        }
        QString text = QString::fromUtf8(bytes, size);
        if (m_entries.size() < 64) {
            m_entries.push_back({std::string(bytes, size), text});
            m_last = nullptr;  // the vector may have moved
        }
        return text;
    }

private:
    struct Entry {
        std::string bytes;
        QString text;
    };
    std::vector<Entry> m_entries;
    const Entry* m_last = nullptr;
};

// Column values are read through sqlite3_value, one library call per column
// instead of two or three; a history read is millions of them.
std::optional<double> optionalDouble(sqlite3_value* value)
{
    const int type = sqlite3_value_type(value);
    if (type != SQLITE_FLOAT && type != SQLITE_INTEGER)
        return std::nullopt;  // also a text or a blob in a number's column
    return sqlite3_value_double(value);
}

std::string_view rawText(sqlite3_value* value)
{
    const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return data ? std::string_view(data, sqlite3_value_bytes(value)) : std::string_view();
}

// The insert of samples, the one write that runs thousands of times per
// save: texts are encoded into buffers kept between rows and bound without
// a further copy.
class SampleInsert {
public:
    explicit SampleInsert(sqlite3* db) : m_statement(prepare(db, insertSql(RecordType::sample))) {}

    // The result of the step: SQLITE_DONE when the row was written.
    int run(const SampleRecordValues& v, qint64 sequence)
    {
        sqlite3_stmt* s = m_statement.get();
        sqlite3_reset(s);
        for (const auto& column : SampleColumns::all) {
            const int index = SampleColumns::indexOf(column.column) + 1;
            std::visit(Overloaded{[&](std::monostate) { sqlite3_bind_int64(s, index, sequence); },
                                  [&](Timestamp SampleRecordValues::*member) {
                                      sqlite3_bind_int64(s, index, toMSecs(v.*member));
                                  },
                                  [&](QString SampleRecordValues::*member) { text(index, v.*member); },
                                  [&](std::optional<double> SampleRecordValues::*member) { number(index, v.*member); }},
                       column.field);
        }
        return sqlite3_step(s);
    }

private:
    void text(int index, const QString& value)
    {
        std::string& buffer = m_buffers[std::size_t(index)];
        buffer.resize(std::size_t(m_encoder.requiredSpace(value.size())));
        const char* end = m_encoder.appendToBuffer(buffer.data(), value);
        sqlite3_bind_text(m_statement.get(), index, buffer.data(), int(end - buffer.data()), SQLITE_STATIC);
    }
    void number(int index, const std::optional<double>& value)
    {
        if (value)
            sqlite3_bind_double(m_statement.get(), index, *value);
        else
            sqlite3_bind_null(m_statement.get(), index);
    }

    RawStatement m_statement;
    QStringEncoder m_encoder{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
    std::array<std::string, SampleColumns::all.size() + 1> m_buffers;  // by bind index
};

// Writes one sample and returns the sequence it was stored with.
qint64 insertSample(SQLite::Database& database, SampleInsert& add, const SampleRecord& sample)
{
    sqlite3* db = database.getHandle();
    int result = add.run(sample.values(), 0);
    if (result == SQLITE_DONE)
        return 0;
    // The key is the table's only uniqueness rule.
    const int code = sqlite3_extended_errcode(db);
    if (code != SQLITE_CONSTRAINT_PRIMARYKEY && code != SQLITE_CONSTRAINT_UNIQUE)
        throw StoreError::lastFailureOf(db);
    // Another sample of the device at the same millisecond: take the next sequence.
    SQLite::Statement last(database, "SELECT max(sequence) FROM SampleRecord WHERE deviceKey = ? AND timestamp = ?");
    last.bind(1, sample.deviceKey().toStdString());
    last.bind(2, static_cast<int64_t>(toMSecs(sample.timestamp())));
    last.executeStep();
    const qint64 sequence = last.getColumn(0).getInt64() + 1;
    result = add.run(sample.values(), sequence);
    if (result != SQLITE_DONE)
        throw StoreError::lastFailureOf(db);
    return sequence;
}

// Room for one device's samples in a time range, reserved up front: growing a
// list of hundreds of thousands of samples copies it and touches fresh memory
// several times over. The monitor stores at most one sample per device every
// 29.5 s; more only grow the list, fewer are squeezed afterwards.
qsizetype expectedRunSize(const SamplePredicate& predicate)
{
    const auto upper = predicate.notAfter ? predicate.notAfter : predicate.before;
    if (!predicate.notBefore || !upper || *upper < *predicate.notBefore)
        return 0;
    constexpr double storeSpacingSeconds = 29.5;
    constexpr double limit = 4'000'000;  // a year of one device is about 1.07 million
    const double expected = secondsBetween(*predicate.notBefore, *upper) / storeSpacingSeconds + 1;
    return qsizetype(std::min(expected, limit));
}

// A year of history is hundreds of megabytes of samples, filled once, front
// to back. Backed by huge pages where the system offers them, the list takes
// one page fault per 2 MB instead of one per 4 KB, which otherwise costs
// more than reading the rows.
void reserveLarge(QList<PowerSample>& list, qsizetype count)
{
    list.reserve(count);
    constexpr std::uintptr_t hugePage = 2 * 1024 * 1024;
    const auto begin = reinterpret_cast<std::uintptr_t>(list.constData());
    const auto end = begin + std::uintptr_t(list.capacity()) * sizeof(PowerSample);
    const std::uintptr_t first = (begin + hugePage - 1) & ~(hugePage - 1);
    const std::uintptr_t last = end & ~(hugePage - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);  // a hint: failure changes nothing
}

bool byTimestamp(const PowerSample& a, const PowerSample& b) { return a.timestamp < b.timestamp; }

// Merges runs that are each in time order into one list in time order.
QList<PowerSample> mergeRuns(std::vector<QList<PowerSample>> runs)
{
    std::erase_if(runs, [](const QList<PowerSample>& run) { return run.isEmpty(); });
    if (runs.empty())
        return {};
    if (runs.size() == 1)
        return std::move(runs.front());
    qsizetype total = 0;
    for (const auto& run : runs)
        total += run.size();
    QList<PowerSample> merged;
    merged.reserve(total);
    std::vector<qsizetype> next(runs.size(), 0);
    while (merged.size() < total) {
        std::size_t best = runs.size();
        for (std::size_t i = 0; i < runs.size(); ++i) {
            if (next[i] < runs[i].size()
                && (best == runs.size() || runs[i][next[i]].timestamp < runs[best][next[best]].timestamp))
                best = i;
        }
        merged.append(std::move(runs[best][next[best]++]));
    }
    return merged;
}

// The stored alert events that match `condition`, in row order or newest
// first, at most as many as the one bound value (-1: all). The newest are
// picked by their row ids alone: sorting whole rows to keep a few of them
// costs several times more on a long log.
std::string alertSelectSql(const std::string& condition, bool newestFirst)
{
    if (!newestFirst)
        return selectSql(RecordType::alertEvent) + whereClause(condition) + " ORDER BY rowid LIMIT ?";
    const std::string order = " ORDER BY timestamp DESC, rowid";
    return selectSql(RecordType::alertEvent) + " WHERE rowid IN (SELECT rowid FROM " + tableOf(RecordType::alertEvent)
           + whereClause(condition) + order + " LIMIT ?)" + order;
}

// Stored and unsaved alert events in the order of a read, cut to `limit`
// (-1: none): stored ones in row order, then unsaved ones in the order
// given, newest first when asked, a stable order within one timestamp.
QList<std::shared_ptr<AlertEventRecord>> mergeAlertEvents(const QList<std::shared_ptr<AlertEventRecord>>& stored,
                                                          const QList<std::shared_ptr<AlertEventRecord>>& unsaved,
                                                          bool newestFirst, qsizetype limit)
{
    struct Entry {
        const std::shared_ptr<AlertEventRecord>* event;
        bool unsaved;
        qint64 order;
    };
    std::vector<Entry> entries;
    entries.reserve(std::size_t(stored.size() + unsaved.size()));
    for (const auto& event : stored)
        entries.push_back({&event, false, event->rowID()});
    for (qsizetype i = 0; i < unsaved.size(); ++i)
        entries.push_back({&unsaved[i], true, qint64(i)});
    std::sort(entries.begin(), entries.end(), [newestFirst](const Entry& a, const Entry& b) {
        const Timestamp first = (*a.event)->timestamp();
        const Timestamp second = (*b.event)->timestamp();
        if (newestFirst && first != second)
            return first > second;
        return std::tie(a.unsaved, a.order) < std::tie(b.unsaved, b.order);
    });
    const std::size_t kept = limit < 0 ? entries.size() : std::min(entries.size(), std::size_t(limit));
    QList<std::shared_ptr<AlertEventRecord>> result;
    result.reserve(qsizetype(kept));
    for (std::size_t i = 0; i < kept; ++i)
        result.append(*entries[i].event);
    return result;
}

}  // namespace

// ---- pending work ------------------------------------------------------------

namespace {

// The identity of a stored sample: its primary key.
struct SampleRowKey {
    QString deviceKey;
    qint64 timestamp = 0;
    qint64 sequence = 0;

    bool operator==(const SampleRowKey&) const = default;
};

struct SampleRowKeyHash {
    std::size_t operator()(const SampleRowKey& key) const noexcept
    {
        return qHashMulti(0, key.deviceKey, key.timestamp, key.sequence);
    }
};

}  // namespace

struct StoreContext::Pending {
    // One object per stored row while it lives: by row id, and for samples by key.
    std::array<std::unordered_map<qint64, std::weak_ptr<PersistentRecord>>, typeCount> identity;
    std::unordered_map<SampleRowKey, std::weak_ptr<SampleRecord>, SampleRowKeyHash> sampleIdentity;
    std::array<std::size_t, typeCount> sweepAt{1024, 1024, 1024, 1024, 1024};
    // Records not yet written, in insertion order.
    std::array<std::vector<std::shared_ptr<PersistentRecord>>, typeCount> inserted;
    // Stored records to delete; held so their objects stay the same until saved.
    std::array<std::vector<std::shared_ptr<PersistentRecord>>, typeCount> deleted;
    std::unordered_set<SampleRowKey, SampleRowKeyHash> deletedSamples;
    std::vector<SamplePredicate> sampleDeleteFilters;
    // Stored records with assignments not yet written; held so a dropped
    // record keeps its changes.
    std::unordered_map<PersistentRecord*, std::shared_ptr<PersistentRecord>> updated;
    // Changes to every stored alert event, one statement each: the rows go,
    // or the rows left are read. Records read meanwhile follow them.
    bool alertsCleared = false;
    bool alertsAllRead = false;

    static SampleRowKey keyOf(const SampleRecord& sample)
    {
        return {sample.deviceKey(), toMSecs(sample.timestamp()), sample.m_sequence};
    }

    bool hasSampleChanges() const
    {
        return !inserted[indexOf(RecordType::sample)].empty() || !deletedSamples.empty()
               || !sampleDeleteFilters.empty();
    }

    // Stored alert events whose records no longer match their rows: deleted
    // or assigned to. Reads judge them by the records.
    std::vector<PersistentRecord*> changedStoredAlerts() const
    {
        std::vector<PersistentRecord*> records;
        for (const auto& record : deleted[indexOf(RecordType::alertEvent)])
            records.push_back(record.get());
        for (const auto& [address, record] : updated) {
            if (record->recordType() == RecordType::alertEvent)
                records.push_back(address);
        }
        return records;
    }

    // The stored alert rows that `predicate` matches once the changes to
    // every row apply, as an SQL condition (empty: every row); none when no
    // stored row can match.
    std::optional<std::string> storedAlertCondition(const AlertEventPredicate& predicate) const
    {
        if (alertsCleared)
            return std::nullopt;
        if (!predicate.isRead)
            return std::string();
        if (alertsAllRead)
            return *predicate.isRead ? std::optional<std::string>(std::string()) : std::nullopt;
        return std::string(*predicate.isRead ? readCondition : unreadCondition);
    }

    bool sampleDeleted(const QString& key, Timestamp timestamp, qint64 sequence) const
    {
        if (!deletedSamples.empty() && deletedSamples.count({key, toMSecs(timestamp), sequence}))
            return true;
        for (const auto& filter : sampleDeleteFilters) {
            if (filter.matches(timestamp, key))
                return true;
        }
        return false;
    }

    template <typename Map>
    static void sweep(Map& map, std::size_t& threshold)
    {
        if (map.size() < threshold)
            return;
        std::erase_if(map, [](const auto& entry) { return entry.second.expired(); });
        threshold = std::max<std::size_t>(1024, map.size() * 2);
    }
    void sweep(RecordType type)
    {
        if (type == RecordType::sample)
            sweep(sampleIdentity, sweepAt[indexOf(type)]);
        else
            sweep(identity[indexOf(type)], sweepAt[indexOf(type)]);
    }
};

StoreContext::StoreContext(std::unique_ptr<SQLite::Database> database, QObject* parent)
    : QObject(parent), m_database(std::move(database)), m_pending(std::make_unique<Pending>())
{}

StoreContext::~StoreContext() = default;

QString StoreContext::filePath() const
{
    const char* name = sqlite3_db_filename(m_database->getHandle(), "main");
    return name ? QString::fromUtf8(name) : QString();
}

void StoreContext::insert(const std::shared_ptr<PersistentRecord>& record)
{
    if (!record || record->m_context)
        return;
    record->m_context = this;
    m_pending->inserted[indexOf(record->recordType())].push_back(record);
    announce(record->recordType());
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
    if (!record->m_stored) {
        auto& inserted = pending.inserted[indexOf(type)];
        inserted.erase(std::remove(inserted.begin(), inserted.end(), record), inserted.end());
    } else {
        pending.deleted[indexOf(type)].push_back(record);
        pending.updated.erase(record.get());
        if (type == RecordType::sample)
            pending.deletedSamples.insert(Pending::keyOf(static_cast<const SampleRecord&>(*record)));
    }
    announce(type);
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
    for (const auto& [key, weak] : pending.sampleIdentity) {
        if (auto record = weak.lock(); record && predicate.matches(record->timestamp(), record->deviceKey()))
            record->m_deleted = true;
    }
    pending.sampleDeleteFilters.push_back(predicate);
    announce(RecordType::sample);
}

void StoreContext::deleteAlertEvents(const AlertEventPredicate& predicate)
{
    constexpr RecordType type = RecordType::alertEvent;
    if (predicate != AlertEventPredicate()) {
        const NotificationBatch batch(*this);
        for (const auto& record : fetchAlertEvents({predicate, false, std::nullopt}))
            deleteRecord(record);
        return;
    }
    auto& pending = *m_pending;
    auto& identity = pending.identity[indexOf(type)];
    for (const auto& [rowID, weak] : identity) {
        if (const auto record = weak.lock())
            record->m_deleted = true;
    }
    // No stored row is read again: every one of them is gone.
    identity.clear();
    for (const auto& record : pending.inserted[indexOf(type)])
        record->m_deleted = true;
    pending.inserted[indexOf(type)].clear();
    pending.deleted[indexOf(type)].clear();
    std::erase_if(pending.updated, [](const auto& entry) { return entry.second->recordType() == type; });
    pending.alertsCleared = true;
    pending.alertsAllRead = false;
    announce(type);
}

void StoreContext::markAllAlertEventsRead()
{
    constexpr RecordType type = RecordType::alertEvent;
    auto& pending = *m_pending;
    if (!pending.alertsCleared)
        pending.alertsAllRead = true;
    const auto markRead = [](PersistentRecord& record) {
        static_cast<AlertEventRecord&>(record).setIsRead(StoreAccess(), true);
    };
    for (const auto& [rowID, weak] : pending.identity[indexOf(type)]) {
        if (const auto record = weak.lock(); record && !record->m_deleted)
            markRead(*record);
    }
    for (const auto& record : pending.inserted[indexOf(type)])
        markRead(*record);
    announce(type);
}

StoreContext::NotificationBatch::NotificationBatch(StoreContext& context) : m_context(context)
{
    ++m_context.m_batchDepth;
}

StoreContext::NotificationBatch::~NotificationBatch()
{
    if (--m_context.m_batchDepth > 0)
        return;
    for (RecordType type : PersistenceSchema::models()) {
        if (std::exchange(m_context.m_batchedTypes[indexOf(type)], false))
            emit m_context.changed(type);
    }
}

void StoreContext::announce(RecordType type)
{
    if (m_batchDepth > 0)
        m_batchedTypes[indexOf(type)] = true;
    else
        emit changed(type);
}

void StoreContext::recordDidChange(PersistentRecord& record)
{
    if (record.m_stored)
        m_pending->updated[&record] = record.shared_from_this();
    announce(record.recordType());
}

bool StoreContext::hasChanges() const
{
    const auto& pending = *m_pending;
    for (std::size_t i = 0; i < typeCount; ++i) {
        if (!pending.inserted[i].empty() || !pending.deleted[i].empty())
            return true;
    }
    return !pending.sampleDeleteFilters.empty() || !pending.updated.empty() || pending.alertsCleared
           || pending.alertsAllRead;
}

std::shared_ptr<PersistentRecord> StoreContext::adoptRow(RecordType type, const SQLite::Statement& row)
{
    auto& pending = *m_pending;
    const qint64 rowID = row.getColumn(0).getInt64();
    auto& slot = pending.identity[indexOf(type)][rowID];
    if (auto existing = slot.lock())
        return existing;
    auto record = makeRecord(StoreAccess(), type, row);
    record->m_context = this;
    record->m_rowID = rowID;
    record->m_stored = true;
    // The row is out of date until the save writes the whole log read.
    if (type == RecordType::alertEvent && pending.alertsAllRead)
        static_cast<AlertEventRecord&>(*record).setIsRead(StoreAccess(), true);
    slot = record;
    return record;
}

QList<std::shared_ptr<PersistentRecord>> StoreContext::allRecords(RecordType type)
{
    auto& pending = *m_pending;
    pending.sweep(type);
    QList<std::shared_ptr<PersistentRecord>> records;
    try {
        SQLite::Statement query(*m_database, selectSql(type) + " ORDER BY rowid");
        while (query.executeStep()) {
            auto record = adoptRow(type, query);
            if (!record->m_deleted)
                records.append(std::move(record));
        }
    } catch (const SQLite::Exception& error) {
        throw StoreError::of(error, m_database->getHandle());
    }
    for (const auto& record : pending.inserted[indexOf(type)])
        records.append(record);
    return records;
}

QStringList StoreContext::sampleDeviceKeys()
{
    // Hops from key to key along the primary key instead of scanning rows.
    QStringList keys;
    SQLite::Statement first(*m_database, "SELECT deviceKey FROM SampleRecord ORDER BY deviceKey LIMIT 1");
    if (!first.executeStep())
        return keys;
    keys.append(QString::fromStdString(first.getColumn(0).getString()));
    SQLite::Statement next(*m_database,
                           "SELECT deviceKey FROM SampleRecord WHERE deviceKey > ? ORDER BY deviceKey LIMIT 1");
    for (;;) {
        next.tryReset();
        next.bind(1, keys.last().toStdString());
        if (!next.executeStep())
            return keys;
        keys.append(QString::fromStdString(next.getColumn(0).getString()));
    }
}

QList<std::shared_ptr<SampleRecord>> StoreContext::fetchSampleRecords(const FetchDescriptor<SampleRecord>& descriptor)
{
    auto& pending = *m_pending;
    pending.sweep(RecordType::sample);
    const SqlCondition condition = conditionFor(descriptor.predicate);
    const int sequenceColumn = 1 + SampleColumns::indexOf(Column::sequence);  // after the row id
    QList<std::shared_ptr<SampleRecord>> stored;
    try {
        SQLite::Statement query(*m_database, selectSql(RecordType::sample) + whereClause(condition)
                                                 + (descriptor.sortByTimestamp ? " ORDER BY timestamp" : ""));
        bindCondition(query, condition);
        while (query.executeStep()) {
            auto record = std::static_pointer_cast<SampleRecord>(makeRecord(StoreAccess(), RecordType::sample, query));
            record->m_sequence = query.getColumn(sequenceColumn).getInt64();
            auto& slot = pending.sampleIdentity[Pending::keyOf(*record)];
            if (auto existing = slot.lock()) {
                record = std::move(existing);
            } else {
                record->m_context = this;
                record->m_stored = true;
                slot = record;
            }
            if (!record->m_deleted
                && !pending.sampleDeleted(record->deviceKey(), record->timestamp(), record->m_sequence))
                stored.append(std::move(record));
        }
    } catch (const SQLite::Exception& error) {
        throw StoreError::of(error, m_database->getHandle());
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
    // One device's samples are one contiguous run of the table in time
    // order; several devices are read run by run and merged.
    QStringList keys;
    try {
        keys = descriptor.predicate.deviceKey ? QStringList{*descriptor.predicate.deviceKey} : sampleDeviceKeys();
    } catch (const SQLite::Exception& error) {
        throw StoreError::of(error, m_database->getHandle());
    }
    SamplePredicate perDevice = descriptor.predicate;
    perDevice.deviceKey = QString();  // a placeholder: bound per key below
    const SqlCondition condition = conditionFor(perDevice);
    const int keyIndex = int(condition.values.size());  // the key is the last value
    sqlite3* db = m_database->getHandle();
    const RawStatement statement = prepare(db, "SELECT " + SampleColumns::columnList() + " FROM SampleRecord"
                                                   + whereClause(condition) + " ORDER BY timestamp, sequence");
    sqlite3_stmt* s = statement.get();
    bindCondition(s, condition);
    const auto at = [s](Column column) { return sqlite3_column_value(s, SampleColumns::indexOf(column)); };
    const auto number = [&at](Column column) { return SampleColumns::readable(column, optionalDouble(at(column))); };

    const bool checkDeletes = !pending.deletedSamples.empty() || !pending.sampleDeleteFilters.empty();
    TextCache names;
    std::vector<QList<PowerSample>> runs;
    for (const QString& key : keys) {
        sqlite3_reset(s);
        const QByteArray keyBytes = key.toUtf8();
        sqlite3_bind_text(s, keyIndex, keyBytes.constData(), int(keyBytes.size()), SQLITE_TRANSIENT);
        QList<PowerSample>& run = runs.emplace_back();
        reserveLarge(run, expectedRunSize(descriptor.predicate));
        int step;
        // The key is known, so it is not read back.
        while ((step = sqlite3_step(s)) == SQLITE_ROW) {
            const Timestamp timestamp = timestampFromMSecs(sqlite3_value_int64(at(Column::timestamp)));
            if (checkDeletes && pending.sampleDeleted(key, timestamp, sqlite3_value_int64(at(Column::sequence))))
                continue;
            PowerSample& sample = run.emplace_back();
            sample.timestamp = timestamp;
            sample.deviceKey = key;
            sqlite3_value* name = at(Column::deviceName);
            sample.deviceName = names.get(sqlite3_value_text(name), sqlite3_value_bytes(name));
            sample.inputPower = number(Column::inputPower);
            sample.inputPowerSource = SampleRecord::sourceOf(sample.inputPower,
                                                             rawText(at(Column::inputPowerSourceRaw)));
            sample.batteryPower = number(Column::batteryPower);
            sample.batteryPowerSource = SampleRecord::sourceOf(sample.batteryPower,
                                                               rawText(at(Column::batteryPowerSourceRaw)));
            sample.batteryLevel = number(Column::batteryLevel);
            sample.batteryLevelSource = SampleRecord::sourceOf(sample.batteryLevel,
                                                               rawText(at(Column::batteryLevelSourceRaw)));
            sample.voltage = number(Column::voltage);
            sample.current = number(Column::current);
            sample.temperature = number(Column::temperature);
            sample.chargingState = SampleRecord::chargingStateOf(rawText(at(Column::chargingStateRaw)));
        }
        if (step != SQLITE_DONE)
            throw StoreError::lastFailureOf(db);
        if (run.capacity() > 2 * run.size() + 1024)
            run.squeeze();
    }

    QList<PowerSample> unsaved;
    for (const auto& record : pending.inserted[indexOf(RecordType::sample)]) {
        const auto& sample = static_cast<const SampleRecord&>(*record);
        if (descriptor.predicate.matches(sample.timestamp(), sample.deviceKey()))
            unsaved.append(sample.sample());
    }
    std::stable_sort(unsaved.begin(), unsaved.end(), byTimestamp);
    runs.push_back(std::move(unsaved));
    if (!descriptor.sortByTimestamp) {
        QList<PowerSample> all;
        for (auto& run : runs)
            all.append(std::move(run));
        return all;
    }
    return mergeRuns(std::move(runs));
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
        throw StoreError::of(error, m_database->getHandle());
    }
}

QList<std::shared_ptr<AlertEventRecord>> StoreContext::fetchAlertEvents(
    const FetchDescriptor<AlertEventRecord>& descriptor)
{
    constexpr RecordType type = RecordType::alertEvent;
    auto& pending = *m_pending;
    pending.sweep(type);
    const AlertEventPredicate& predicate = descriptor.predicate;
    const qsizetype limit = descriptor.limit ? std::max<qsizetype>(*descriptor.limit, 0) : -1;  // -1: none
    if (limit == 0)
        return {};

    // Changed events are judged by their records, not by their rows.
    std::unordered_set<qint64> changedRows;
    QList<std::shared_ptr<AlertEventRecord>> changed;
    for (PersistentRecord* record : pending.changedStoredAlerts()) {
        changedRows.insert(record->m_rowID);
        auto event = std::static_pointer_cast<AlertEventRecord>(record->shared_from_this());
        if (!record->m_deleted && predicate.matches(event->isRead()))
            changed.append(std::move(event));
    }
    QList<std::shared_ptr<AlertEventRecord>> unsaved;
    for (const auto& record : pending.inserted[indexOf(type)]) {
        auto event = std::static_pointer_cast<AlertEventRecord>(record);
        if (predicate.matches(event->isRead()))
            unsaved.append(std::move(event));
    }

    QList<std::shared_ptr<AlertEventRecord>> stored;
    if (const auto condition = pending.storedAlertCondition(predicate)) {
        // Changed rows are passed over, so as many more are asked for.
        const qint64 skipped = qint64(changedRows.size());
        const qint64 rows = limit < 0 || limit > std::numeric_limits<qint64>::max() - skipped ? -1 : limit + skipped;
        try {
            SQLite::Statement query(*m_database, alertSelectSql(*condition, descriptor.newestFirst));
            query.bind(1, static_cast<int64_t>(rows));
            while (query.executeStep()) {
                if (!changedRows.empty() && changedRows.count(query.getColumn(0).getInt64()))
                    continue;
                stored.append(std::static_pointer_cast<AlertEventRecord>(adoptRow(type, query)));
            }
        } catch (const SQLite::Exception& error) {
            throw StoreError::of(error, m_database->getHandle());
        }
    }
    if (changed.isEmpty() && unsaved.isEmpty()) {
        if (limit >= 0 && stored.size() > limit)
            stored.resize(limit);
        return stored;
    }
    return mergeAlertEvents(stored + changed, unsaved, descriptor.newestFirst, limit);
}

qsizetype StoreContext::countAlertEvents(const AlertEventPredicate& predicate)
{
    constexpr RecordType type = RecordType::alertEvent;
    const auto& pending = *m_pending;
    const auto changed = pending.changedStoredAlerts();
    qsizetype count = 0;
    if (const auto condition = pending.storedAlertCondition(predicate)) {
        try {
            SQLite::Statement all(*m_database, "SELECT count(*) FROM " + tableOf(type) + whereClause(*condition));
            all.executeStep();
            count = qsizetype(all.getColumn(0).getInt64());
            // Changed events are counted by their records below, not by their rows.
            if (!changed.empty()) {
                SQLite::Statement row(*m_database, "SELECT count(*) FROM " + tableOf(type) + " WHERE rowid = ?"
                                                       + (condition->empty() ? "" : " AND " + *condition));
                for (const PersistentRecord* record : changed) {
                    row.tryReset();
                    row.bind(1, static_cast<int64_t>(record->m_rowID));
                    row.executeStep();
                    count -= qsizetype(row.getColumn(0).getInt64());
                }
            }
        } catch (const SQLite::Exception& error) {
            throw StoreError::of(error, m_database->getHandle());
        }
    }
    const auto counts = [&](const PersistentRecord& record) {
        return !record.m_deleted && predicate.matches(static_cast<const AlertEventRecord&>(record).isRead());
    };
    for (const PersistentRecord* record : changed)
        count += counts(*record) ? 1 : 0;
    for (const auto& record : pending.inserted[indexOf(type)])
        count += counts(*record) ? 1 : 0;
    return count;
}

QList<std::shared_ptr<PortAssignmentRecord>> StoreContext::portsOf(const ChargerRecord& charger)
{
    const QUuid id = charger.id();
    return fetch<PortAssignmentRecord>(
        {[id](const PortAssignmentRecord& port) { return RecordID::same(port.values().charger, id); }, {}});
}

std::shared_ptr<ChargerRecord> StoreContext::chargerWithID(const QUuid& id)
{
    const auto found = fetch<ChargerRecord>(
        {[id](const ChargerRecord& charger) { return RecordID::same(charger.id(), id); }, {}});
    return found.isEmpty() ? nullptr : found.first();
}

void StoreContext::writeSampleDeletes()
{
    const auto& pending = *m_pending;
    if (!pending.deleted[indexOf(RecordType::sample)].empty()) {
        SQLite::Statement remove(*m_database,
                                 "DELETE FROM SampleRecord WHERE deviceKey = ? AND timestamp = ? AND sequence = ?");
        for (const auto& record : pending.deleted[indexOf(RecordType::sample)]) {
            const auto key = Pending::keyOf(static_cast<const SampleRecord&>(*record));
            remove.tryReset();
            remove.bind(1, key.deviceKey.toStdString());
            remove.bind(2, static_cast<int64_t>(key.timestamp));
            remove.bind(3, static_cast<int64_t>(key.sequence));
            remove.exec();
        }
    }
    for (const auto& filter : pending.sampleDeleteFilters) {
        const SqlCondition condition = conditionFor(filter);
        SQLite::Statement remove(*m_database, "DELETE FROM SampleRecord" + whereClause(condition));
        bindCondition(remove, condition);
        remove.exec();
    }
}

void StoreContext::writeAlertChanges()
{
    const auto& pending = *m_pending;
    const std::string table = tableOf(RecordType::alertEvent);
    if (pending.alertsCleared)
        m_database->exec("DELETE FROM " + table);
    else if (pending.alertsAllRead)
        m_database->exec("UPDATE " + table + " SET isRead = 1 WHERE " + unreadCondition);
}

void StoreContext::save()
{
    if (!hasChanges())
        return;
    auto& pending = *m_pending;
    std::vector<std::pair<std::shared_ptr<PersistentRecord>, qint64>> written;  // row id, or a sample's sequence
    try {
        m_database->exec("BEGIN IMMEDIATE");
        try {
            for (RecordType type : PersistenceSchema::models()) {
                if (type == RecordType::sample || pending.deleted[indexOf(type)].empty())
                    continue;
                SQLite::Statement remove(*m_database, "DELETE FROM " + tableOf(type) + " WHERE rowid = ?");
                for (const auto& record : pending.deleted[indexOf(type)]) {
                    remove.tryReset();
                    remove.bind(1, static_cast<int64_t>(record->m_rowID));
                    remove.exec();
                }
            }
            writeSampleDeletes();
            // Before the inserts: events stored after the change keep their own values.
            writeAlertChanges();
            for (RecordType type : PersistenceSchema::models()) {
                if (pending.inserted[indexOf(type)].empty())
                    continue;
                if (type == RecordType::sample) {
                    SampleInsert add(m_database->getHandle());
                    for (const auto& record : pending.inserted[indexOf(type)])
                        written.emplace_back(record,
                                             insertSample(*m_database, add, static_cast<const SampleRecord&>(*record)));
                    continue;
                }
                SQLite::Statement add(*m_database, insertSql(type));
                for (const auto& record : pending.inserted[indexOf(type)]) {
                    add.tryReset();
                    Binder binder(add);
                    bindRecord(binder, *record);
                    add.exec();
                    written.emplace_back(record, m_database->getLastInsertRowid());
                }
            }
            std::array<std::unique_ptr<SQLite::Statement>, typeCount> updates;
            for (const auto& [address, record] : pending.updated) {
                auto& update = updates[indexOf(record->recordType())];
                if (update)
                    update->tryReset();
                else
                    update = std::make_unique<SQLite::Statement>(*m_database, updateSql(record->recordType()));
                Binder binder(*update);
                bindRecord(binder, *record);
                binder.integer(record->m_rowID);
                update->exec();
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
        throw StoreError::of(error, m_database->getHandle());
    }

    // Deleted rows leave the identity maps first: a row written in the same
    // save may have been given a deleted row's id or key.
    for (std::size_t i = 0; i < typeCount; ++i) {
        for (const auto& record : pending.deleted[i]) {
            if (record->recordType() == RecordType::sample)
                pending.sampleIdentity.erase(Pending::keyOf(static_cast<const SampleRecord&>(*record)));
            else
                pending.identity[i].erase(record->m_rowID);
        }
        pending.deleted[i].clear();
    }
    for (const auto& [record, id] : written) {
        record->m_stored = true;
        if (record->recordType() == RecordType::sample) {
            auto sample = std::static_pointer_cast<SampleRecord>(record);
            sample->m_sequence = id;
            pending.sampleIdentity[Pending::keyOf(*sample)] = sample;
        } else {
            record->m_rowID = id;
            pending.identity[indexOf(record->recordType())][id] = record;
        }
    }
    for (auto& inserted : pending.inserted)
        inserted.clear();
    pending.alertsCleared = false;
    pending.alertsAllRead = false;
    if (!pending.sampleDeleteFilters.empty()) {
        std::erase_if(pending.sampleIdentity, [](const auto& entry) {
            const auto record = entry.second.lock();
            return !record || record->m_deleted;
        });
    }
    pending.deletedSamples.clear();
    pending.sampleDeleteFilters.clear();
    pending.updated.clear();
    // Most saved samples are dropped by their callers right away.
    pending.sweep(RecordType::sample);
}
