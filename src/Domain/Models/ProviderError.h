#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// The failure a provider reports from readings(); its description is what
// the provider's status shows as the last error. Providers may also fail with
// any other std::exception, whose what() (UTF-8) is used the same way.
class ProviderError : public std::exception {
public:
    enum class Kind { serviceNotFound, propertiesUnreadable };

    static ProviderError serviceNotFound(QString name) { return {Kind::serviceNotFound, std::move(name)}; }
    static ProviderError propertiesUnreadable(QString name) { return {Kind::propertiesUnreadable, std::move(name)}; }

    Kind kind() const { return m_kind; }
    const QString& name() const { return m_name; }
    QString description() const;
    const char* what() const noexcept override { return m_utf8.constData(); }

    bool operator==(const ProviderError& other) const { return m_kind == other.m_kind && m_name == other.m_name; }

private:
    ProviderError(Kind kind, QString name);

    Kind m_kind;
    QString m_name;
    QByteArray m_utf8;
};

// The Spanish description of any failure a provider reports.
QString describeFailure(const std::exception& error);
