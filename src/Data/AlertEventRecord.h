#pragma once

#include "Data/PersistentRecord.h"
#include "Domain/Models/AlertKind.h"
#include "Domain/Models/AlertTrigger.h"
#include "Domain/Models/Timestamp.h"

#include <QString>

// The stored properties of one fired alert.
struct AlertEventRecordValues {
    Timestamp timestamp;
    QString kindRaw;
    QString deviceKey;
    QString deviceName;
    QString message;
    bool isRead = false;

    bool operator==(const AlertEventRecordValues&) const = default;
};

// One entry of the in-app alert log; new entries are unread.
class AlertEventRecord final : public PersistentRecord {
public:
    static constexpr RecordType type = RecordType::alertEvent;

    explicit AlertEventRecord(const AlertTrigger& trigger);
    AlertEventRecord(StoreAccess, AlertEventRecordValues values) : m_values(std::move(values)) {}

    RecordType recordType() const override { return type; }
    const AlertEventRecordValues& values() const { return m_values; }

    Timestamp timestamp() const { return m_values.timestamp; }
    const QString& kindRaw() const { return m_values.kindRaw; }
    const QString& deviceKey() const { return m_values.deviceKey; }
    const QString& deviceName() const { return m_values.deviceName; }
    const QString& message() const { return m_values.message; }
    bool isRead() const { return m_values.isRead; }
    void setIsRead(bool value);
    // For a change the context makes to many events at once and announces
    // itself: sets the value without a notice of its own.
    void setIsRead(StoreAccess, bool value) { m_values.isRead = value; }

    // The kind kindRaw names; an unknown text reads as staleDevice.
    AlertKind kind() const;

private:
    std::any valuesCopy() const override { return m_values; }
    void restoreValues(const std::any& values) override
    {
        m_values = std::any_cast<const AlertEventRecordValues&>(values);
    }

    AlertEventRecordValues m_values;
};
