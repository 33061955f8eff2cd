/*
 * Turns a charger port into a JSON object and back, refusing a wattage that is not finite in both
 * directions.
 */
#include "Domain/Models/PortSpec.h"

#include <QJsonValue>

#include <cmath>

std::optional<QJsonObject> PortSpec::toJson() const
{
    if (!std::isfinite(maxWatts))
        return std::nullopt;
    QJsonObject object;
    object.insert(QStringLiteral("id"), id);
    object.insert(QStringLiteral("type"), storedForm(type));
    object.insert(QStringLiteral("maxWatts"), maxWatts);
    return object;
}

std::optional<PortSpec> PortSpec::fromJson(const QJsonObject& object)
{
    const auto idValue = object.value(QStringLiteral("id"));
    const auto typeValue = object.value(QStringLiteral("type"));
    const auto wattsValue = object.value(QStringLiteral("maxWatts"));
    // A missing key yields an undefined value, which fails these checks just as a value of the
    // wrong kind does, so nothing is filled in by default.
    if (!idValue.isString() || !typeValue.isString() || !wattsValue.isDouble())
        return std::nullopt;
    const auto type = fromStoredForm<PortType>(typeValue.toString());
    const double watts = wattsValue.toDouble();
    if (!type || !std::isfinite(watts))
        return std::nullopt;
    return PortSpec{idValue.toString(), *type, watts};
}
