#pragma once

#include "Domain/Models/SourcedValue.h"
#include "Infrastructure/System/PropertyBag.h"

#include <QString>
#include <QVariant>

#include <initializer_list>
#include <utility>

// What a provider is expected to report, written one value a line.
inline SourcedValue measured(double value, const char* origin)
{
    return SourcedValue::make(value, DataSource::measured, QString::fromUtf8(origin));
}

inline SourcedValue calculated(double value, const char* origin)
{
    return SourcedValue::make(value, DataSource::calculated, QString::fromUtf8(origin));
}

inline SourcedValue unavailable(const char* origin) { return SourcedValue::unavailable(QString::fromUtf8(origin)); }

// The origin of what the smart battery's own table says.
inline constexpr const char* smartBattery = "IOKit · AppleSmartBattery";

// A service's properties, written out in place.
inline PropertyBag bag(std::initializer_list<std::pair<QString, QVariant>> entries)
{
    PropertyTable table;
    for (const auto& [key, value] : entries)
        table.insert(key, value);
    return PropertyBag(table);
}
