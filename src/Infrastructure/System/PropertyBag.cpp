/*
 * Reads typed values out of a property table by the type each QVariant really holds, with no
 * conversion from text to number. Numeric look-ups share integerOf(), which brings the accepted
 * number types to qint64; doubleValue() goes through intValue() and so has the same limits.
 * boolValue() treats floating-point values itself before it falls back on integerOf().
 */
#include "Infrastructure/System/PropertyBag.h"

#include "Domain/Models/NumberText.h"

#include <QVariantHash>

#include <cmath>
#include <limits>

namespace {

// The value as a signed 64-bit integer when it is a number that fits.
std::optional<qint64> integerOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::Long:
    case QMetaType::LongLong: return value.toLongLong();
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong unsignedValue = value.toULongLong();
        // The cast below would turn a larger value negative: 9223372036854775808 would read as
        // -9223372036854775808.
        if (unsignedValue > static_cast<qulonglong>(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return static_cast<qint64>(unsignedValue);
    }
    case QMetaType::Double:
    case QMetaType::Float: return NumberText::truncatedInteger(value.toDouble());
    default: return std::nullopt;
    }
}

}  // namespace

std::optional<qint64> PropertyBag::intValue(const QString& key) const
{
    const auto found = m_raw.constFind(key);
    if (found == m_raw.constEnd())
        return std::nullopt;
    return integerOf(found.value());
}

std::optional<double> PropertyBag::doubleValue(const QString& key) const
{
    // Widening an integer beyond 2^53 in size can round it to a nearby double.
    if (const auto integer = intValue(key))
        return static_cast<double>(*integer);
    return std::nullopt;
}

std::optional<QString> PropertyBag::string(const QString& key) const
{
    const auto found = m_raw.constFind(key);
    // The type is checked first because toString() would also convert numbers and Booleans to
    // text.
    if (found == m_raw.constEnd() || found.value().typeId() != QMetaType::QString)
        return std::nullopt;
    QString text = found.value().toString();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

std::optional<bool> PropertyBag::boolValue(const QString& key) const
{
    const auto found = m_raw.constFind(key);
    if (found == m_raw.constEnd())
        return std::nullopt;
    const QVariant& value = found.value();
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // Tested before integerOf(), whose truncation would make 0.4 a zero and so false; here 0.4 is
    // true, and so is 1e300, which fits no qint64.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double number = value.toDouble();
        if (!std::isfinite(number))
            return std::nullopt;
        return number != 0.0;
    }
    if (const auto integer = integerOf(value))
        return *integer != 0;
    // An unsigned number beyond the signed range is still a non-zero number.
    if (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong)
        return true;
    return std::nullopt;
}

std::optional<PropertyBag> PropertyBag::bag(const QString& key) const
{
    const auto found = m_raw.constFind(key);
    if (found == m_raw.constEnd())
        return std::nullopt;
    const QVariant& value = found.value();
    if (value.typeId() == QMetaType::QVariantMap)
        return PropertyBag(value.toMap());
    // A hash has another layout than PropertyTable, so its entries are copied over one by one; the
    // values keep their types, and nested tables are converted when bag() is called on the result.
    if (value.typeId() == QMetaType::QVariantHash) {
        const QVariantHash hash = value.toHash();
        PropertyTable table;
        for (auto entry = hash.constBegin(); entry != hash.constEnd(); ++entry)
            table.insert(entry.key(), entry.value());
        return PropertyBag(std::move(table));
    }
    return std::nullopt;
}
