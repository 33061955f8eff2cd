#pragma once

#include "Platform/RegistryBackend.h"

#include <QList>
#include <QString>

// Finds hardware services by class name and copies their property tables.
// Stateless; safe to call from any thread and from several at once.
namespace IORegistry {

// One table per matching service that could be read, in enumeration order.
// Never fails: a failed query gives an empty list, an unreadable service is
// left out.
QList<PropertyTable> propertiesOfAll(const RegistryBackend& backend, const QString& className);

// The table of the first service of a query's answer for `className`.
// Throws ProviderError::serviceNotFound(className) when nothing matched (or
// the query failed) and ProviderError::propertiesUnreadable(className) when
// that service could not be read.
PropertyTable propertiesOfFirst(const std::optional<QList<std::optional<PropertyTable>>>& services,
                                const QString& className);

}  // namespace IORegistry
