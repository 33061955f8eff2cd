#pragma once

#include "Data/PersistentRecord.h"
#include "Domain/Models/PowerSample.h"

#include <QString>

#include <optional>
#include <string_view>

// The stored properties of one history point: a PowerSample flattened, its
// enumerations kept as their stored texts.
struct SampleRecordValues {
    Timestamp timestamp;
    QString deviceKey;
    QString deviceName;
    std::optional<double> inputPower;
    QString inputPowerSourceRaw;
    std::optional<double> batteryPower;
    QString batteryPowerSourceRaw;
    std::optional<double> batteryLevel;
    QString batteryLevelSourceRaw;
    std::optional<double> voltage;
    std::optional<double> current;
    std::optional<double> temperature;
    QString chargingStateRaw;

    bool operator==(const SampleRecordValues&) const = default;
};

// One stored history point. Nothing ever changes a sample once taken, so the
// record has no setters.
class SampleRecord final : public PersistentRecord {
public:
    static constexpr RecordType type = RecordType::sample;

    explicit SampleRecord(const PowerSample& sample);
    SampleRecord(StoreAccess, SampleRecordValues values) : m_values(std::move(values)) {}

    RecordType recordType() const override { return type; }
    const SampleRecordValues& values() const { return m_values; }

    Timestamp timestamp() const { return m_values.timestamp; }
    const QString& deviceKey() const { return m_values.deviceKey; }
    const QString& deviceName() const { return m_values.deviceName; }

    // The value form. A source reads as unavailable when its value is absent
    // or its text names no source; an unknown charging state reads as unknown.
    PowerSample sample() const;

    // The reading rules above, shared with the store's direct reads.
    static DataSource sourceOf(const std::optional<double>& value, QStringView raw);
    static DataSource sourceOf(const std::optional<double>& value, std::string_view rawUtf8);
    static ChargingState chargingStateOf(QStringView raw);
    static ChargingState chargingStateOf(std::string_view rawUtf8);

private:
    std::any valuesCopy() const override { return m_values; }
    void restoreValues(const std::any& values) override { m_values = std::any_cast<const SampleRecordValues&>(values); }

    friend struct PendingChanges;
    friend class StoreQueries;
    friend class UnitOfWork;

    SampleRecordValues m_values;
    // Tells apart samples of one device stamped at the same millisecond.
    qint64 m_sequence = 0;
};
