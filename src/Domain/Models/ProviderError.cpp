#include "Domain/Models/ProviderError.h"

ProviderError::ProviderError(Kind kind, QString name)
    : m_kind(kind), m_name(std::move(name)), m_utf8(description().toUtf8())
{}

QString ProviderError::description() const
{
    switch (m_kind) {
    case Kind::serviceNotFound: return QStringLiteral("No se encontró el servicio ") + m_name;
    case Kind::propertiesUnreadable: return QStringLiteral("No se pudieron leer las propiedades de ") + m_name;
    }
    return {};
}

QString describeFailure(const std::exception& error)
{
    if (const auto* providerError = dynamic_cast<const ProviderError*>(&error))
        return providerError->description();
    return QString::fromUtf8(error.what());
}
