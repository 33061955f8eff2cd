/*
 * Each call fills the parameter at m_index and moves on by one, so callers must bind in the order
 * of the statement's parameters. Absent values go through null(), which advances as well: a text,
 * an absent number and a text fill ?1, ?2 and ?3.
 */
#include "Data/ColumnBinder.h"

#include "Domain/Models/DeviceKey.h"

#include <SQLiteCpp/Statement.h>

void ColumnBinder::text(const QString& value) { m_statement.bind(m_index++, value.toStdString()); }

void ColumnBinder::text(const std::optional<QString>& value) { value ? text(*value) : null(); }

void ColumnBinder::number(std::optional<double> value) { value ? m_statement.bind(m_index++, *value) : null(); }

void ColumnBinder::time(Timestamp value) { m_statement.bind(m_index++, static_cast<int64_t>(toMSecs(value))); }

void ColumnBinder::time(std::optional<Timestamp> value) { value ? time(*value) : null(); }

void ColumnBinder::uuid(const QUuid& value) { text(DeviceKey::uuidText(value)); }

void ColumnBinder::uuid(const std::optional<QUuid>& value) { value ? uuid(*value) : null(); }

void ColumnBinder::boolean(bool value) { m_statement.bind(m_index++, value ? 1 : 0); }

// A present but empty array is bound as a blob of length zero, which stays distinct from NULL.
void ColumnBinder::blob(const std::optional<QByteArray>& value)
{
    if (value)
        m_statement.bind(m_index++, value->constData(), int(value->size()));
    else
        null();
}

void ColumnBinder::integer(qint64 value) { m_statement.bind(m_index++, static_cast<int64_t>(value)); }

void ColumnBinder::null() { m_statement.bind(m_index++); }
