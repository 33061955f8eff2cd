/*
 * Each read takes the column at m_index through column() and moves on by one, so calls must follow
 * the order of the selected columns. The optional readers keep the column in a local, since asking
 * column() again for the value would take the next one.
 */
#include "Data/ColumnReader.h"

#include "Domain/Models/RecordID.h"

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>

namespace {

QString textOf(const SQLite::Column& c)
{
    const char* data = c.getText();  // text before its length, as SQLite asks
    return QString::fromUtf8(data, c.getBytes());
}

}  // namespace

SQLite::Column ColumnReader::column() { return m_statement.getColumn(m_index++); }

QString ColumnReader::text() { return textOf(column()); }

std::optional<QString> ColumnReader::optionalText()
{
    const auto c = column();
    return c.isNull() ? std::nullopt : std::optional<QString>(textOf(c));
}

std::optional<double> ColumnReader::number()
{
    const auto c = column();
    // The stored type decides: an integer 5 reads as 5.0, while NULL, text and blobs give no
    // number.
    return c.isFloat() || c.isInteger() ? std::optional<double>(c.getDouble()) : std::nullopt;
}

Timestamp ColumnReader::time() { return timestampFromMSecs(column().getInt64()); }

std::optional<Timestamp> ColumnReader::optionalTime()
{
    const auto c = column();
    return c.isNull() ? std::nullopt : std::optional<Timestamp>(timestampFromMSecs(c.getInt64()));
}

QUuid ColumnReader::uuid() { return RecordID::parse(text()).value_or(QUuid()); }

std::optional<QUuid> ColumnReader::optionalUuid()
{
    const auto value = optionalText();
    // NULL gives no value, but unreadable text gives a present null id.
    return value ? std::optional<QUuid>(RecordID::parse(*value).value_or(QUuid())) : std::nullopt;
}

bool ColumnReader::boolean() { return column().getInt64() != 0; }

std::optional<QByteArray> ColumnReader::blob()
{
    const auto c = column();
    if (c.isNull())
        return std::nullopt;
    // A blob of length zero comes back as a present, empty array.
    const auto* data = static_cast<const char*>(c.getBlob());
    return QByteArray(data, c.getBytes());
}
