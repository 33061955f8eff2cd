#pragma once

#include <QString>

#include <optional>

// Either available, or unavailable with a Spanish reason shown to the user.
class ProviderAvailability {
public:
    static ProviderAvailability available() { return ProviderAvailability{}; }
    static ProviderAvailability unavailable(QString reason) { return ProviderAvailability{std::move(reason)}; }

    bool isAvailable() const { return !m_reason.has_value(); }
    // The reason text; empty when available.
    QString reason() const { return m_reason.value_or(QString()); }

    bool operator==(const ProviderAvailability&) const = default;

private:
    ProviderAvailability() = default;
    explicit ProviderAvailability(QString reason) : m_reason(std::move(reason)) {}

    std::optional<QString> m_reason;
};
