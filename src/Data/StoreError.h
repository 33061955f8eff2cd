#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

struct sqlite3;
namespace SQLite {
class Exception;
}

// A failure of the local store (opening, reading or writing). The text is
// what callers show or log: for a failure SQLite reports, its cause in
// Spanish (FailureReason).
class StoreError : public std::exception {
public:
    explicit StoreError(QString text, std::optional<int> resultCode = std::nullopt)
        : m_text(std::move(text)), m_utf8(m_text.toUtf8()), m_resultCode(resultCode)
    {}

    // The connection's last failure.
    static StoreError lastFailureOf(sqlite3* db);
    // A failure SQLiteCpp reported; `db`, while still open, tells the
    // errno behind a failed open or I/O.
    static StoreError of(const SQLite::Exception& error, sqlite3* db = nullptr);
    // SQLite could not open or read `filePath` and its connection is gone:
    // the file itself is asked why.
    static StoreError opening(const SQLite::Exception& error, const QString& filePath);

    const QString& text() const { return m_text; }
    const char* what() const noexcept override { return m_utf8.constData(); }
    // SQLite's extended result code, for a failure SQLite reported.
    std::optional<int> resultCode() const { return m_resultCode; }

private:
    QString m_text;
    QByteArray m_utf8;
    std::optional<int> m_resultCode;
};
