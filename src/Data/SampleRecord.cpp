#include "Data/SampleRecord.h"

namespace {

// Exact match of a stored form given as UTF-8 bytes; the store hands these
// out without a text conversion.
template <typename E>
std::optional<E> fromStoredBytes(std::string_view text)
{
    for (const auto& [candidate, name] : EnumTable<E>::entries) {
        if (text == name)
            return candidate;
    }
    return std::nullopt;
}

} // namespace

SampleRecord::SampleRecord(const PowerSample& sample)
{
    m_values.timestamp = sample.timestamp;
    m_values.deviceKey = sample.deviceKey;
    m_values.deviceName = sample.deviceName;
    m_values.inputPower = sample.inputPower;
    m_values.inputPowerSourceRaw = storedForm(sample.inputPowerSource);
    m_values.batteryPower = sample.batteryPower;
    m_values.batteryPowerSourceRaw = storedForm(sample.batteryPowerSource);
    m_values.batteryLevel = sample.batteryLevel;
    m_values.batteryLevelSourceRaw = storedForm(sample.batteryLevelSource);
    m_values.voltage = sample.voltage;
    m_values.current = sample.current;
    m_values.temperature = sample.temperature;
    m_values.chargingStateRaw = storedForm(sample.chargingState);
}

PowerSample SampleRecord::sample() const
{
    PowerSample sample;
    sample.timestamp = m_values.timestamp;
    sample.deviceKey = m_values.deviceKey;
    sample.deviceName = m_values.deviceName;
    sample.inputPower = m_values.inputPower;
    sample.inputPowerSource = sourceOf(m_values.inputPower, m_values.inputPowerSourceRaw);
    sample.batteryPower = m_values.batteryPower;
    sample.batteryPowerSource = sourceOf(m_values.batteryPower, m_values.batteryPowerSourceRaw);
    sample.batteryLevel = m_values.batteryLevel;
    sample.batteryLevelSource = sourceOf(m_values.batteryLevel, m_values.batteryLevelSourceRaw);
    sample.voltage = m_values.voltage;
    sample.current = m_values.current;
    sample.temperature = m_values.temperature;
    sample.chargingState = chargingStateOf(m_values.chargingStateRaw);
    return sample;
}

DataSource SampleRecord::sourceOf(const std::optional<double>& value, QStringView raw)
{
    if (!value)
        return DataSource::unavailable;
    return fromStoredForm<DataSource>(raw).value_or(DataSource::unavailable);
}

DataSource SampleRecord::sourceOf(const std::optional<double>& value, std::string_view rawUtf8)
{
    if (!value)
        return DataSource::unavailable;
    return fromStoredBytes<DataSource>(rawUtf8).value_or(DataSource::unavailable);
}

ChargingState SampleRecord::chargingStateOf(QStringView raw)
{
    return fromStoredForm<ChargingState>(raw).value_or(ChargingState::unknown);
}

ChargingState SampleRecord::chargingStateOf(std::string_view rawUtf8)
{
    return fromStoredBytes<ChargingState>(rawUtf8).value_or(ChargingState::unknown);
}
