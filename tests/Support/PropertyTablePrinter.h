#pragma once

#include <QDebug>
#include <QVariantMap>

#include <ostream>

// Readable property tables in failure messages.
inline void PrintTo(const QVariantMap& table, std::ostream* out)
{
    QString text;
    QDebug(&text).nospace() << table;
    *out << text.toStdString();
}
