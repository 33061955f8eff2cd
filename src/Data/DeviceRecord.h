#pragma once

#include "Data/PersistentRecord.h"
#include "Domain/Models/Clock.h"
#include "Domain/Models/DeviceCategory.h"
#include "Domain/Models/Timestamp.h"

#include <QString>
#include <QUuid>

#include <optional>

// The stored properties of a registered device, in declaration order.
struct DeviceRecordValues {
    QUuid id;
    QString name;
    QString manufacturer;
    QString model;
    QString categoryRaw;
    std::optional<QString> sourceKey;  // absent for a hand-entered device
    QString notes;
    std::optional<QString> symbolName;
    std::optional<double> manualBatteryLevel;  // percent
    std::optional<Timestamp> manualUpdatedAt;
    std::optional<double> capacitymAh;
    std::optional<double> capacityWh;
    std::optional<double> maxOutputWatts;
    QString portsDescription;
    Timestamp createdAt;
    std::optional<Timestamp> lastSeenAt;

    bool operator==(const DeviceRecordValues&) const = default;
};

// One device the user registered, entered by hand or linked to the device
// key of a measurement provider.
class DeviceRecord final : public PersistentRecord {
public:
    static constexpr RecordType type = RecordType::device;

    // A new device with a random identifier, created now; it lives only in
    // memory until a caller inserts it into a context and saves.
    DeviceRecord(QString name, QString manufacturer, QString model, DeviceCategory category,
                 std::optional<QString> sourceKey, const Clock& clock = Clock::system());
    DeviceRecord(StoreAccess, DeviceRecordValues values) : m_values(std::move(values)) {}

    RecordType recordType() const override { return type; }
    const DeviceRecordValues& values() const { return m_values; }

    const QUuid& id() const { return m_values.id; }
    const QString& name() const { return m_values.name; }
    void setName(QString value) { assign(m_values.name, std::move(value)); }
    const QString& manufacturer() const { return m_values.manufacturer; }
    void setManufacturer(QString value) { assign(m_values.manufacturer, std::move(value)); }
    const QString& model() const { return m_values.model; }
    void setModel(QString value) { assign(m_values.model, std::move(value)); }
    const QString& categoryRaw() const { return m_values.categoryRaw; }
    void setCategoryRaw(QString value) { assign(m_values.categoryRaw, std::move(value)); }
    const std::optional<QString>& sourceKey() const { return m_values.sourceKey; }
    void setSourceKey(std::optional<QString> value) { assign(m_values.sourceKey, std::move(value)); }
    const QString& notes() const { return m_values.notes; }
    void setNotes(QString value) { assign(m_values.notes, std::move(value)); }
    const std::optional<QString>& symbolName() const { return m_values.symbolName; }
    void setSymbolName(std::optional<QString> value) { assign(m_values.symbolName, std::move(value)); }
    std::optional<double> manualBatteryLevel() const { return m_values.manualBatteryLevel; }
    void setManualBatteryLevel(std::optional<double> value) { assign(m_values.manualBatteryLevel, value); }
    std::optional<Timestamp> manualUpdatedAt() const { return m_values.manualUpdatedAt; }
    void setManualUpdatedAt(std::optional<Timestamp> value) { assign(m_values.manualUpdatedAt, value); }
    std::optional<double> capacitymAh() const { return m_values.capacitymAh; }
    void setCapacitymAh(std::optional<double> value) { assign(m_values.capacitymAh, value); }
    std::optional<double> capacityWh() const { return m_values.capacityWh; }
    void setCapacityWh(std::optional<double> value) { assign(m_values.capacityWh, value); }
    std::optional<double> maxOutputWatts() const { return m_values.maxOutputWatts; }
    void setMaxOutputWatts(std::optional<double> value) { assign(m_values.maxOutputWatts, value); }
    const QString& portsDescription() const { return m_values.portsDescription; }
    void setPortsDescription(QString value) { assign(m_values.portsDescription, std::move(value)); }
    Timestamp createdAt() const { return m_values.createdAt; }
    std::optional<Timestamp> lastSeenAt() const { return m_values.lastSeenAt; }
    void setLastSeenAt(std::optional<Timestamp> value) { assign(m_values.lastSeenAt, value); }

    // The key of the device's live reading: the source key as it is (the
    // empty text included), else "manual." and the upper-case identifier.
    QString readingKey() const;
    // The category named by categoryRaw, exactly; any other text is `other`.
    DeviceCategory category() const;
    void setCategory(DeviceCategory category);
    // The symbol name when there is one (also an empty one), else the category's.
    QString displaySymbol() const;

private:
    std::any valuesCopy() const override { return m_values; }
    void restoreValues(const std::any& values) override { m_values = std::any_cast<const DeviceRecordValues&>(values); }

    DeviceRecordValues m_values;
};
