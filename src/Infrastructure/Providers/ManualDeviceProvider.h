#pragma once

#include "Domain/Models/MeasurementProvider.h"
#include "Domain/Models/ProviderId.h"
#include "Infrastructure/Providers/ManualEntry.h"

#include <QList>
#include <QMutex>

// Readings for the devices whose battery level the user types in. The
// monitoring service replaces the entry list before every tick; a run reads
// the list as it stood when the run began, so update() and readings() never
// interleave.
class ManualDeviceProvider final : public MeasurementProvider {
public:
    static inline const QString& providerID = ProviderId::manual;

    QString id() const override { return providerID; }
    QString displayName() const override;
    ProviderKind kind() const override { return ProviderKind::manual; }
    double minimumInterval() const override { return 0; }
    QString capabilities() const override;

    ProviderAvailability availability() override { return ProviderAvailability::available(); }
    // One reading per entry, in entry order; never fails.
    QList<DeviceReading> readings() override;

    // Replaces the entry list; entries are never merged.
    void update(QList<ManualEntry> entries);

    static DeviceReading reading(const ManualEntry& entry);

private:
    mutable QMutex m_mutex;
    QList<ManualEntry> m_entries;
};
