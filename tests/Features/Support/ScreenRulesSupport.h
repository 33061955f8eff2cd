/*
 * Builds device records, readings and power samples in memory, with fixed values wherever a test
 * states none. Readings and samples count from one constant instant, so results don't depend on
 * the clock.
 */
#pragma once

#include "Data/DeviceRecord.h"
#include "Domain/Models/DeviceReading.h"
#include "Domain/Models/PowerSample.h"

#include <QString>

#include <memory>
#include <optional>

// Small builders for the screen-rule tests: records live in memory only.
namespace ScreenRulesSupport {

inline std::shared_ptr<DeviceRecord> device(const QString& name, DeviceCategory category = DeviceCategory::smartphone,
                                            std::optional<QString> sourceKey = std::nullopt)
{
    // The two strings between name and category stay empty, and without `sourceKey` the record
    // carries no key.
    return std::make_shared<DeviceRecord>(name, QString(), QString(), category, std::move(sourceKey));
}

inline DeviceReading reading(const QString& key, std::optional<double> inputWatts = std::nullopt,
                             DataSource source = DataSource::measured)
{
    DeviceReading r;
    r.providerID = QStringLiteral("usb.devices");
    r.deviceKey = key;
    r.name = key;
    r.timestamp = timestampFromMSecs(1'700'000'000'000);
    // Without watts the reading holds an unavailable value with its reason, not zero watts, and
    // `source` goes unused.
    r.inputPower = inputWatts ? SourcedValue::make(*inputWatts, source, QStringLiteral("Sensor"))
                              : SourcedValue::unavailable(QStringLiteral("No informa"));
    return r;
}

inline PowerSample sample(qint64 seconds, const QString& name, std::optional<double> watts,
                          DataSource source = DataSource::measured)
{
    PowerSample s;
    // `seconds` is an offset from the instant `reading` stamps: 90 gives 1'700'000'090'000 ms, and
    // a negative offset lies before it.
    s.timestamp = timestampFromMSecs(1'700'000'000'000 + seconds * 1000);
    // The key follows from the name, so samples of one name belong to one device.
    s.deviceKey = QStringLiteral("key.") + name;
    s.deviceName = name;
    s.inputPower = watts;
    s.inputPowerSource = source;
    return s;
}

}  // namespace ScreenRulesSupport
