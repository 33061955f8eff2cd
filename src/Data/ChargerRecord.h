#pragma once

#include "Data/PersistentRecord.h"
#include "Domain/Models/Clock.h"
#include "Domain/Models/Timestamp.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

class PortAssignmentRecord;

// The stored properties of a charger. Its port assignments are not a column
// here: each assignment names its charger.
struct ChargerRecordValues {
    QUuid id;
    QString name;
    QString profileID;  // a catalog id, or "generic"
    std::optional<QByteArray> genericSpecData;  // JSON of the generic specification
    Timestamp createdAt;

    bool operator==(const ChargerRecordValues&) const = default;
};

// One charger the user added: a catalog model or a generic charger.
class ChargerRecord final : public PersistentRecord {
public:
    static constexpr RecordType type = RecordType::charger;

    ChargerRecord(QString name, QString profileID, const Clock& clock = Clock::system());
    ChargerRecord(StoreAccess, ChargerRecordValues values) : m_values(std::move(values)) {}

    RecordType recordType() const override { return type; }
    const ChargerRecordValues& values() const { return m_values; }

    const QUuid& id() const { return m_values.id; }
    const QString& name() const { return m_values.name; }
    void setName(QString value);
    const QString& profileID() const { return m_values.profileID; }
    void setProfileID(QString value);
    const std::optional<QByteArray>& genericSpecData() const { return m_values.genericSpecData; }
    void setGenericSpecData(std::optional<QByteArray> value);
    Timestamp createdAt() const { return m_values.createdAt; }

    // The assignments whose charger is this one, in the order they were
    // stored and then inserted; empty while the charger is in no context.
    // Deleting the charger deletes them with it.
    QList<std::shared_ptr<PortAssignmentRecord>> ports() const;
    // The first assignment of `portID` (exact match) in the order of ports().
    std::shared_ptr<PortAssignmentRecord> assignment(const QString& portID) const;

private:
    ChargerRecordValues m_values;
};
