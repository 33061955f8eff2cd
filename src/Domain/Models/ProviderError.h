#pragma once

#include "Domain/Models/DescribedError.h"

#include <QString>

#include <exception>

// The failure a provider reports from readings(); its description is what
// the provider's status shows as the last error. Providers may also fail with
// any other DescribedError, or any std::exception, which describeFailure()
// words in general terms.
class ProviderError : public DescribedError {
public:
    enum class Kind { serviceNotFound, propertiesUnreadable };

    static ProviderError serviceNotFound(QString name) { return {Kind::serviceNotFound, std::move(name)}; }
    static ProviderError propertiesUnreadable(QString name) { return {Kind::propertiesUnreadable, std::move(name)}; }

    Kind kind() const { return m_kind; }
    const QString& name() const { return m_name; }

    bool operator==(const ProviderError& other) const { return m_kind == other.m_kind && m_name == other.m_name; }

private:
    ProviderError(Kind kind, QString name);

    Kind m_kind;
    QString m_name;
};
