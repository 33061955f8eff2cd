/*
 * Turns a data source into its Spanish display text, independent of the stored name in EnumTable.
 */
#include "Domain/Models/DataSource.h"

QString label(DataSource source)
{
    switch (source) {
    case DataSource::measured: return QStringLiteral("Medido");
    case DataSource::calculated: return QStringLiteral("Calculado");
    case DataSource::estimated: return QStringLiteral("Estimado");
    case DataSource::manual: return QStringLiteral("Manual");
    case DataSource::unavailable: return QStringLiteral("No disponible");
    }
    // Only a value that is no enumerator gets here.
    return {};
}
