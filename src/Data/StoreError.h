#pragma once

#include "Domain/Models/DescribedError.h"

#include <QString>

#include <optional>

struct sqlite3;
namespace SQLite {
class Exception;
}

// A failure of the local store (opening, reading or writing). The text is
// what callers show or log: for a failure SQLite reports, its cause in
// Spanish (FailureReason).
class StoreError : public DescribedError {
public:
    // `damage`: the failure says the store file is damaged or lacks part
    // of its schema (FailureReason::meansDamage).
    explicit StoreError(QString text, std::optional<int> resultCode = std::nullopt, bool damage = false)
        : DescribedError(std::move(text)), m_resultCode(resultCode), m_damage(damage)
    {}

    // The connection's last failure.
    static StoreError lastFailureOf(sqlite3* db);
    // A failure SQLiteCpp reported; `db`, while still open, tells the
    // errno behind a failed open or I/O.
    static StoreError of(const SQLite::Exception& error, sqlite3* db = nullptr);
    // SQLite could not open or read `filePath` and its connection is gone:
    // the file itself is asked why.
    static StoreError opening(const SQLite::Exception& error, const QString& filePath);

    const QString& text() const { return description(); }
    // SQLite's extended result code, for a failure SQLite reported.
    std::optional<int> resultCode() const { return m_resultCode; }
    // Whether the store was found damaged or incomplete, rather than the
    // disk, the system or the moment refusing.
    bool meansDamage() const { return m_damage; }

private:
    std::optional<int> m_resultCode;
    bool m_damage;
};
