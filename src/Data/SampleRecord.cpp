/*
 * Converts between PowerSample and the flattened values of a stored row. Building a record
 * replaces each enumeration with its stored text, and sample() turns the texts back, checking each
 * source against the value it describes. The static readers exist for QStringView and for UTF-8
 * bytes with the same fallbacks, so a row can also be read without building a record first.
 */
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
    // The fallback is left to the caller, since it differs between enumerations.
    return std::nullopt;
}

// One shared text per case: a sample is made every tick for every device,
// and copying a shared text costs no allocation.
template <typename E>
const QString& sharedForm(E value)
{
    // Filled on the first call for each enumeration type and only read afterwards; C++ makes this
    // initialization happen once even when threads race to it.
    static const auto forms = [] {
        std::array<QString, EnumTable<E>::entries.size()> texts;
        for (std::size_t i = 0; i < texts.size(); ++i)
            texts[i] = storedForm(EnumTable<E>::entries[i].first);
        return texts;
    }();
    // forms[i] was made from entries[i], so a position found in the table is also the position of
    // its text.
    for (std::size_t i = 0; i < forms.size(); ++i) {
        if (EnumTable<E>::entries[i].first == value)
            return forms[i];
    }
    // A value the table lacks gives an empty text, static because the function returns a
    // reference.
    static const QString none;
    return none;
}

}  // namespace

// Source texts are stored as given, even beside an absent value; the two are reconciled only on
// reading, in sourceOf.
SampleRecord::SampleRecord(const PowerSample& sample)
{
    m_values.timestamp = sample.timestamp;
    m_values.deviceKey = sample.deviceKey;
    m_values.deviceName = sample.deviceName;
    m_values.inputPower = sample.inputPower;
    m_values.inputPowerSourceRaw = sharedForm(sample.inputPowerSource);
    m_values.batteryPower = sample.batteryPower;
    m_values.batteryPowerSourceRaw = sharedForm(sample.batteryPowerSource);
    m_values.batteryLevel = sample.batteryLevel;
    m_values.batteryLevelSourceRaw = sharedForm(sample.batteryLevelSource);
    m_values.voltage = sample.voltage;
    m_values.current = sample.current;
    m_values.temperature = sample.temperature;
    m_values.chargingStateRaw = sharedForm(sample.chargingState);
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
    // The value decides before the text is looked at: an absent power with a valid source text is
    // unavailable, while a power of 0.0 is present and keeps its source.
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
    // The result is an enumeration that keeps nothing of the view, so the bytes need to live only
    // for this call.
    return fromStoredBytes<ChargingState>(rawUtf8).value_or(ChargingState::unknown);
}
