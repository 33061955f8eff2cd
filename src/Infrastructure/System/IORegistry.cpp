/*
 * Reduces a registry query's answer, where the whole list or single tables may be missing, to
 * plain tables. One function skips what is missing, the other throws.
 */
#include "Infrastructure/System/IORegistry.h"

#include "Domain/Models/ProviderError.h"

namespace IORegistry {

QList<PropertyTable> propertiesOfAll(const RegistryBackend& backend, const QString& className)
{
    QList<PropertyTable> tables;
    const auto services = backend.services(className);
    if (!services)
        return tables;
    tables.reserve(services->size());
    for (const auto& service : *services) {
        if (service)
            tables.append(*service);
    }
    return tables;
}

PropertyTable propertiesOfFirst(const std::optional<QList<std::optional<PropertyTable>>>& services,
                                const QString& className)
{
    if (!services || services->isEmpty())
        throw ProviderError::serviceNotFound(className);
    // Only the first service counts: if it is unreadable the call throws, even when a later one
    // could be read.
    const auto& first = services->first();
    if (!first)
        throw ProviderError::propertiesUnreadable(className);
    return *first;
}

}  // namespace IORegistry
