#pragma once

#include "Domain/Models/DataSource.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// A number with its provenance and a short text saying where it came from
// (or why it is missing).
struct SourcedValue {
    std::optional<double> value;
    DataSource source = DataSource::unavailable;
    QString origin;

    // A non-finite number never enters the system: it becomes no value with
    // source unavailable, keeping the origin text.
    static SourcedValue make(double value, DataSource source, QString origin);
    static SourcedValue unavailable(QString origin);

    bool hasValue() const { return value.has_value(); }
    // True when there is a number and it counts as a real measurement.
    bool isRealValue() const { return value.has_value() && isReal(source); }

    // Keyed form: "value" (left out when absent), "source", "origin".
    QJsonObject toJson() const;
    // Absent when "source" or "origin" is missing or "source" is unknown.
    static std::optional<SourcedValue> fromJson(const QJsonObject& object);

    bool operator==(const SourcedValue&) const = default;
};
