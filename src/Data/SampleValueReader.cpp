#include "Data/SampleValueReader.h"

#include "Data/PendingChanges.h"
#include "Data/PendingMerge.h"
#include "Data/SampleColumns.h"
#include "Data/SampleRecord.h"
#include "Data/StoreError.h"
#include "Data/StoreStatements.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <sys/mman.h>

using SampleColumns::Column;
using namespace StoreStatements;

namespace {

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

// Room for the samples of `devices` devices in a time range, reserved up
// front: growing a list of millions of samples copies it and touches fresh
// memory several times over. The monitor stores at most one sample per
// device every 29.5 s; more only grow the list, fewer are squeezed
// afterwards. The reservation is capped, so that a long range over many
// devices cannot ask for more memory than a machine may give.
qsizetype expectedSampleCount(const SamplePredicate& predicate, qsizetype devices)
{
    const auto upper = predicate.notAfter ? predicate.notAfter : predicate.before;
    if (!predicate.notBefore || !upper || *upper < *predicate.notBefore)
        return 0;
    constexpr double storeSpacingSeconds = 29.5;
    constexpr double limit = 4'000'000;  // about 700 MB; a year of one device is about 1.07 million
    const double perDevice = secondsBetween(*predicate.notBefore, *upper) / storeSpacingSeconds + 1;
    return qsizetype(std::min(perDevice * double(devices), limit));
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

sqlite3_value* valueAt(sqlite3_stmt* s, Column column)
{
    return sqlite3_column_value(s, SampleColumns::indexOf(column));
}

// The current row of `s`, whose device key is known and so not read back.
void readRow(sqlite3_stmt* s, const QString& key, Timestamp timestamp, TextCache& names, PowerSample& sample)
{
    const auto at = [s](Column column) { return valueAt(s, column); };
    const auto number = [&at](Column column) { return SampleColumns::readable(column, optionalDouble(at(column))); };
    sample.timestamp = timestamp;
    sample.deviceKey = key;
    sqlite3_value* name = at(Column::deviceName);
    sample.deviceName = names.get(sqlite3_value_text(name), sqlite3_value_bytes(name));
    sample.inputPower = number(Column::inputPower);
    sample.inputPowerSource = SampleRecord::sourceOf(sample.inputPower, rawText(at(Column::inputPowerSourceRaw)));
    sample.batteryPower = number(Column::batteryPower);
    sample.batteryPowerSource = SampleRecord::sourceOf(sample.batteryPower, rawText(at(Column::batteryPowerSourceRaw)));
    sample.batteryLevel = number(Column::batteryLevel);
    sample.batteryLevelSource = SampleRecord::sourceOf(sample.batteryLevel, rawText(at(Column::batteryLevelSourceRaw)));
    sample.voltage = number(Column::voltage);
    sample.current = number(Column::current);
    sample.temperature = number(Column::temperature);
    sample.chargingState = SampleRecord::chargingStateOf(rawText(at(Column::chargingStateRaw)));
}

// One device's stored samples in the range, in time order: a statement of
// its own stepped one row at a time, so that the runs of all devices can be
// merged as they are read, straight into the one list that is returned.
class DeviceCursor {
public:
    DeviceCursor(RawStatement statement, QString key, int keyIndex, const SqlCondition& condition)
        : m_statement(std::move(statement)), m_key(std::move(key)), m_keyBytes(m_key.toUtf8())
    {
        bindCondition(m_statement.get(), condition);
        sqlite3_bind_text(m_statement.get(), keyIndex, m_keyBytes.constData(), int(m_keyBytes.size()), SQLITE_STATIC);
    }

    // Moves to the next row not deleted by pending work; false at the end.
    bool advance(sqlite3* db, const PendingChanges* deletes)
    {
        sqlite3_stmt* s = m_statement.get();
        int step;
        while ((step = sqlite3_step(s)) == SQLITE_ROW) {
            m_head = timestampFromMSecs(sqlite3_value_int64(valueAt(s, Column::timestamp)));
            if (!deletes || !deletes->sampleDeleted(m_key, m_head, sqlite3_value_int64(valueAt(s, Column::sequence))))
                return true;
        }
        if (step != SQLITE_DONE)
            throw StoreError::lastFailureOf(db);
        return false;
    }

    Timestamp head() const { return m_head; }
    void readInto(TextCache& names, PowerSample& sample) const
    {
        readRow(m_statement.get(), m_key, m_head, names, sample);
    }

private:
    RawStatement m_statement;
    QString m_key;
    QByteArray m_keyBytes;  // bound without a copy: lives as long as the statement
    Timestamp m_head{};
};

// Reads the cursors' rows in time order: always the earliest head next, the
// first cursor's on equal times, which keeps devices in key order within a
// millisecond.
void mergeInto(std::vector<DeviceCursor>& cursors, sqlite3* db, const PendingChanges* deletes, TextCache& names,
               QList<PowerSample>& out)
{
    std::vector<std::size_t> heap;  // cursor indices, earliest head on top
    const auto later = [&cursors](std::size_t a, std::size_t b) {
        const Timestamp first = cursors[a].head();
        const Timestamp second = cursors[b].head();
        return first != second ? first > second : a > b;
    };
    for (std::size_t i = 0; i < cursors.size(); ++i) {
        if (cursors[i].advance(db, deletes))
            heap.push_back(i);
    }
    std::make_heap(heap.begin(), heap.end(), later);
    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end(), later);
        DeviceCursor& cursor = cursors[heap.back()];
        cursor.readInto(names, out.emplace_back());
        if (cursor.advance(db, deletes))
            std::push_heap(heap.begin(), heap.end(), later);
        else
            heap.pop_back();
    }
}

void drainInto(DeviceCursor& cursor, sqlite3* db, const PendingChanges* deletes, TextCache& names,
               QList<PowerSample>& out)
{
    while (cursor.advance(db, deletes))
        cursor.readInto(names, out.emplace_back());
}

}  // namespace

QList<PowerSample> SampleValueReader::read(const FetchDescriptor<SampleRecord>& descriptor)
{
    QStringList keys;
    try {
        keys = descriptor.predicate.deviceKey ? QStringList{*descriptor.predicate.deviceKey} : deviceKeys();
    } catch (const SQLite::Exception& error) {
        throw StoreError::of(error, m_database.getHandle());
    }
    SamplePredicate perDevice = descriptor.predicate;
    perDevice.deviceKey = QString();  // a placeholder: bound per key below
    const SqlCondition condition = conditionFor(perDevice);
    const int keyIndex = int(condition.values.size());  // the key is the last value
    sqlite3* db = m_database.getHandle();
    const std::string sql = "SELECT " + SampleColumns::columnList(descriptor.values) + " FROM SampleRecord"
                            + whereClause(condition) + " ORDER BY timestamp, sequence";
    std::vector<DeviceCursor> cursors;
    cursors.reserve(std::size_t(keys.size()));
    for (const QString& key : keys)
        cursors.emplace_back(prepare(db, sql), key, keyIndex, condition);

    const bool checkDeletes = !m_pending.deletedSamples.empty() || !m_pending.sampleDeleteFilters.empty();
    const PendingChanges* deletes = checkDeletes ? &m_pending : nullptr;
    TextCache names;
    QList<PowerSample> stored;
    reserveLarge(stored, expectedSampleCount(descriptor.predicate, qsizetype(cursors.size())));
    if (descriptor.sortByTimestamp) {
        mergeInto(cursors, db, deletes, names, stored);
    } else {
        for (DeviceCursor& cursor : cursors)
            drainInto(cursor, db, deletes, names, stored);
    }
    if (stored.capacity() > 2 * stored.size() + 1024)
        stored.squeeze();

    QList<PowerSample> unsaved = this->unsaved(descriptor.predicate);
    if (unsaved.isEmpty())
        return stored;
    if (!descriptor.sortByTimestamp)
        return stored + unsaved;
    std::vector<QList<PowerSample>> runs;
    runs.push_back(std::move(stored));
    runs.push_back(std::move(unsaved));
    return PendingMerge::runs(std::move(runs));
}

QList<PowerSample> SampleValueReader::unsaved(const SamplePredicate& predicate) const
{
    QList<PowerSample> samples;
    for (const auto& record : m_pending.insertedOf(RecordType::sample)) {
        const auto& sample = static_cast<const SampleRecord&>(*record);
        if (predicate.matches(sample.timestamp(), sample.deviceKey()))
            samples.append(sample.sample());
    }
    std::stable_sort(samples.begin(), samples.end(),
                     [](const PowerSample& a, const PowerSample& b) { return a.timestamp < b.timestamp; });
    return samples;
}

// Hops from key to key along the primary key instead of scanning rows.
QStringList SampleValueReader::deviceKeys()
{
    QStringList keys;
    SQLite::Statement first(m_database, "SELECT deviceKey FROM SampleRecord ORDER BY deviceKey LIMIT 1");
    if (!first.executeStep())
        return keys;
    keys.append(QString::fromStdString(first.getColumn(0).getString()));
    SQLite::Statement next(m_database,
                           "SELECT deviceKey FROM SampleRecord WHERE deviceKey > ? ORDER BY deviceKey LIMIT 1");
    for (;;) {
        next.tryReset();
        next.bind(1, keys.last().toStdString());
        if (!next.executeStep())
            return keys;
        keys.append(QString::fromStdString(next.getColumn(0).getString()));
    }
}
