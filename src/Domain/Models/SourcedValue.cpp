/*
 * Builds numbers that carry their provenance and converts them to and from JSON. make() admits
 * finite numbers only, and fromJson() applies the same limit to what it reads.
 */
#include "Domain/Models/SourcedValue.h"

#include <cmath>

SourcedValue SourcedValue::make(double value, DataSource source, QString origin)
{
    if (!std::isfinite(value))
        return unavailable(std::move(origin));
    return {value, source, std::move(origin)};
}

SourcedValue SourcedValue::unavailable(QString origin)
{
    return {std::nullopt, DataSource::unavailable, std::move(origin)};
}

QJsonObject SourcedValue::toJson() const
{
    QJsonObject object;
    if (value)
        object.insert(QStringLiteral("value"), *value);
    object.insert(QStringLiteral("source"), storedForm(source));
    object.insert(QStringLiteral("origin"), origin);
    return object;
}

std::optional<SourcedValue> SourcedValue::fromJson(const QJsonObject& object)
{
    const auto sourceValue = object.value(QStringLiteral("source"));
    const auto originValue = object.value(QStringLiteral("origin"));
    if (!sourceValue.isString() || !originValue.isString())
        return std::nullopt;
    const auto source = fromStoredForm<DataSource>(sourceValue.toString());
    if (!source)
        return std::nullopt;

    // The source is kept even when no number follows, so a result without a value may still carry
    // a source other than unavailable.
    SourcedValue result{std::nullopt, *source, originValue.toString()};
    // A missing or null "value" means no number, while a text, a boolean or another kind rejects
    // the whole object.
    const auto number = object.value(QStringLiteral("value"));
    if (number.isDouble() && std::isfinite(number.toDouble()))
        result.value = number.toDouble();
    else if (!number.isUndefined() && !number.isNull())
        return std::nullopt;
    return result;
}
