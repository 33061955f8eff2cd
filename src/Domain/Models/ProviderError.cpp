/*
 * Builds the Spanish description of a provider failure from its kind and a name.
 */
#include "Domain/Models/ProviderError.h"

namespace {

QString describe(ProviderError::Kind kind, const QString& name)
{
    switch (kind) {
    case ProviderError::Kind::serviceNotFound: return QStringLiteral("No se encontró el servicio ") + name;
    case ProviderError::Kind::propertiesUnreadable:
        return QStringLiteral("No se pudieron leer las propiedades de ") + name;
    }
    return {};
}

}  // namespace

// The base is initialised before the members, so describe() reads `name` before it is moved from.
ProviderError::ProviderError(Kind kind, QString name)
    : DescribedError(describe(kind, name)), m_kind(kind), m_name(std::move(name))
{}
