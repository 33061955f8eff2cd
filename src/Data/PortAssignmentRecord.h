#pragma once

#include "Data/PersistentRecord.h"

#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

class ChargerRecord;

// The stored properties of a port assignment; `charger` holds the owning
// charger's identifier.
struct PortAssignmentRecordValues {
    QString portID;
    std::optional<QUuid> deviceID;  // a DeviceRecord's id; not a relationship
    std::optional<double> estimatedWatts;
    std::optional<QUuid> charger;

    bool operator==(const PortAssignmentRecordValues&) const = default;
};

// Which registered device sits on one port of a charger, and the power the
// user estimated for it.
class PortAssignmentRecord final : public PersistentRecord {
public:
    static constexpr RecordType type = RecordType::portAssignment;

    explicit PortAssignmentRecord(QString portID) { m_values.portID = std::move(portID); }
    PortAssignmentRecord(StoreAccess, PortAssignmentRecordValues values) : m_values(std::move(values)) {}

    RecordType recordType() const override { return type; }
    const PortAssignmentRecordValues& values() const { return m_values; }

    const QString& portID() const { return m_values.portID; }
    void setPortID(QString value);
    const std::optional<QUuid>& deviceID() const { return m_values.deviceID; }
    void setDeviceID(std::optional<QUuid> value);
    std::optional<double> estimatedWatts() const { return m_values.estimatedWatts; }
    void setEstimatedWatts(std::optional<double> value);

    // The owning charger, read from the context when this object does not
    // hold it any more; null when there is none.
    std::shared_ptr<ChargerRecord> charger() const;
    // Makes the assignment one of the charger's ports. A charger that is in
    // no context yet joins this assignment's context, as the relationship
    // cannot point outside the store.
    void setCharger(const std::shared_ptr<ChargerRecord>& charger);

private:
    std::any valuesCopy() const override { return m_values; }
    void restoreValues(const std::any& values) override
    {
        m_values = std::any_cast<const PortAssignmentRecordValues&>(values);
    }

    PortAssignmentRecordValues m_values;
    // Not owning: the charger owns its assignments, never the reverse.
    mutable std::weak_ptr<ChargerRecord> m_charger;
};
