#pragma once

#include "Platform/RegistryBackend.h"

#include <QString>

#include <optional>

// Typed look-ups on one service's property table. A missing key, or a value
// of another kind than the look-up accepts, reads as absent; no look-up fails
// or logs. Numbers are qint64/int/uint/quint64/double/float values; a Boolean
// is not a number.
class PropertyBag {
public:
    PropertyBag() = default;
    explicit PropertyBag(PropertyTable raw) : m_raw(std::move(raw)) {}

    const PropertyTable& raw() const { return m_raw; }

    // The number's value as a signed 64-bit integer, a fraction truncated
    // toward zero; absent for a non-finite number or one outside that range.
    std::optional<qint64> intValue(const QString& key) const;
    // The number read through intValue() and widened: 2.7 reads as 2.0, -350 as -350.0.
    std::optional<double> doubleValue(const QString& key) const;
    // A text, absent when empty.
    std::optional<QString> string(const QString& key) const;
    // A Boolean as it is, or a number that is true when not zero (a
    // non-finite number is absent).
    std::optional<bool> boolValue(const QString& key) const;
    // A nested table with text keys.
    std::optional<PropertyBag> bag(const QString& key) const;

    bool operator==(const PropertyBag&) const = default;

private:
    PropertyTable m_raw;
};
