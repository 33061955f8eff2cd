#pragma once

#include "Data/PersistentRecord.h"
#include "Domain/Models/ChargerProfile.h"
#include "Domain/Models/Clock.h"
#include "Domain/Models/GenericChargerSpec.h"
#include "Domain/Models/Timestamp.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

class PortAssignmentRecord;
class StoreContext;

// The stored properties of a charger. Its port assignments are not a column
// here: each assignment names its charger.
struct ChargerRecordValues {
    QUuid id;
    QString name;
    QString profileID;                          // a catalog id, or "generic"
    std::optional<QByteArray> genericSpecData;  // JSON of the generic charger's ports and totals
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

    // The catalog profile named by profileID, or for "generic" the profile
    // built from genericSpec(); absent when neither gives one. Built anew on
    // every read.
    std::optional<ChargerProfile> profile() const;
    // genericSpecData read as JSON; absent when there is none or it is not a
    // valid generic charger. Writing one that cannot be encoded
    // stores no data.
    std::optional<GenericChargerSpec> genericSpec() const;
    void setGenericSpec(const std::optional<GenericChargerSpec>& spec);

    // The assignments whose charger is this one, in the order they were
    // stored and then inserted; empty while the charger is in no context.
    // Deleting the charger deletes them with it. Throws StoreError when the
    // store cannot be read: an unread list is not an empty one.
    QList<std::shared_ptr<PortAssignmentRecord>> ports() const;
    // The first assignment of `portID` (exact match) in the order of ports().
    // Throws StoreError.
    std::shared_ptr<PortAssignmentRecord> assignment(const QString& portID) const;
    // Aligns the assignments with the ports of `profile`: deletes those of
    // ports it no longer has and adds an empty one for each port without
    // one, in port order. Kept assignments keep their device and estimate.
    // Nothing is saved. Throws StoreError, having changed nothing, when the
    // assignments cannot be read.
    void syncPorts(const ChargerProfile& profile, StoreContext& context);

private:
    std::any valuesCopy() const override { return m_values; }
    void restoreValues(const std::any& values) override
    {
        m_values = std::any_cast<const ChargerRecordValues&>(values);
    }

    ChargerRecordValues m_values;
};
