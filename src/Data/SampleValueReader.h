#pragma once

#include "Data/FetchDescriptor.h"
#include "Domain/Models/PowerSample.h"

#include <QList>
#include <QStringList>

namespace SQLite {
class Database;
}

struct PendingChanges;

// The fast path of history reads: stored samples straight into value form,
// with no record objects, the context's unsaved inserts and deletes applied.
// One device's samples are one contiguous run of the table in time order;
// several devices are read run by run and merged.
class SampleValueReader {
public:
    SampleValueReader(SQLite::Database& database, const PendingChanges& pending)
        : m_database(database), m_pending(pending)
    {}

    // Throws StoreError.
    QList<PowerSample> read(const FetchDescriptor<SampleRecord>& descriptor);

    // Every device key with stored samples, in key order. Throws SQLite::Exception.
    QStringList deviceKeys();

private:
    QList<PowerSample> unsaved(const SamplePredicate& predicate) const;

    SQLite::Database& m_database;
    const PendingChanges& m_pending;
};
