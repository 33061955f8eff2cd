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

// The table of the first matching service. Throws
// ProviderError::serviceNotFound(className) when nothing matches (or the
// query fails) and ProviderError::propertiesUnreadable(className) when that
// service cannot be read.
PropertyTable propertiesOfFirst(const RegistryBackend& backend, const QString& className);

} // namespace IORegistry
