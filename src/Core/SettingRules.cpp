/*
 * Turns loosely typed stored objects into the values the settings need, and back. A reading rule
 * typically fetches the object under a key, checks its exact type and gives nothing on a mismatch,
 * which Setting::read() replaces with the default. The set rules build on texts(), and
 * optionalText() on text(). The stored forms go the other way for Setting::write(), where an
 * absent result removes the key.
 */
#include "Core/SettingRules.h"

#include "Platform/PreferenceStore.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace SettingRules {

std::optional<bool> boolean(const PreferenceStore& store, const QString& key)
{
    const auto value = store.object(key);
    if (!value)
        return std::nullopt;
    // Testing typeId() first keeps QVariant's own conversions out, so a stored text "true" gives
    // no value; the number 1 gives true and 2 gives none.
    switch (value->typeId()) {
    case QMetaType::Bool: return value->toBool();
    case QMetaType::LongLong: {
        const qint64 number = value->toLongLong();
        return number == 0 || number == 1 ? std::optional<bool>(number == 1) : std::nullopt;
    }
    case QMetaType::Double: {
        const double number = value->toDouble();
        return number == 0 || number == 1 ? std::optional<bool>(number == 1) : std::nullopt;
    }
    default: return std::nullopt;
    }
}

std::optional<bool> plainBoolean(const PreferenceStore& store, const QString& key) { return store.boolValue(key); }

std::optional<double> real(const PreferenceStore& store, const QString& key)
{
    const auto value = store.object(key);
    if (!value)
        return std::nullopt;
    if (value->typeId() == QMetaType::Double)
        return value->toDouble();
    if (value->typeId() == QMetaType::LongLong) {
        const qint64 number = value->toLongLong();
        const double converted = double(number);
        constexpr double twoToThe63 = 9223372036854775808.0;
        // Whole numbers beyond 2^53 may round: 9007199254740993 becomes 9007199254740992, fails
        // the comparison and is refused. The range test comes first because the largest qint64
        // rounds up to 2^63, and casting that back is undefined.
        if (converted >= -twoToThe63 && converted < twoToThe63 && qint64(converted) == number)
            return converted;
    }
    return std::nullopt;
}

std::optional<int> countFromOne(const PreferenceStore& store, const QString& key)
{
    const auto value = store.object(key);
    if (!value)
        return std::nullopt;
    constexpr auto highest = std::numeric_limits<int>::max();
    if (value->typeId() == QMetaType::LongLong) {
        const qint64 number = value->toLongLong();
        // 3000000000 is capped to 2147483647 before the narrowing, which would otherwise change
        // it.
        if (number >= 1)
            return int(std::min<qint64>(number, highest));
    } else if (value->typeId() == QMetaType::Double) {
        const double number = value->toDouble();
        // 30.0 passes and 30.5 does not. The cap is compared before the cast, since converting a
        // double too large for an int is undefined.
        if (std::isfinite(number) && number == std::trunc(number) && number >= 1)
            return number >= highest ? highest : int(number);
    }
    return std::nullopt;
}

std::optional<QString> text(const PreferenceStore& store, const QString& key)
{
    const auto value = store.object(key);
    if (!value || value->typeId() != QMetaType::QString)
        return std::nullopt;
    return value->toString();
}

std::optional<QStringList> texts(const PreferenceStore& store, const QString& key)
{
    const auto value = store.object(key);
    if (!value || value->typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList result;
    for (const QVariant& element : value->toList()) {
        // One element of another type rejects the whole array rather than shortening it.
        if (element.typeId() != QMetaType::QString)
            return std::nullopt;
        result.append(element.toString());
    }
    return result;
}

std::optional<std::optional<QString>> optionalText(const PreferenceStore& store, const QString& key)
{
    // The outer optional is filled even when text() finds nothing, so value_or() in
    // Setting::read() yields the inner absence.
    return std::optional<std::optional<QString>>(std::in_place, text(store, key));
}

std::optional<QSet<QString>> textSet(const PreferenceStore& store, const QString& key)
{
    const auto list = texts(store, key);
    if (!list)
        return std::nullopt;
    return QSet<QString>(list->cbegin(), list->cend());
}

std::optional<QSet<AlertKind>> alertKinds(const PreferenceStore& store, const QString& key)
{
    const auto list = texts(store, key);
    if (!list)
        return std::nullopt;
    QSet<AlertKind> kinds;
    for (const QString& entry : *list) {
        if (const auto kind = fromStoredForm<AlertKind>(entry))
            kinds.insert(*kind);
    }
    // An array with no recognised name gives an empty set, not the default.
    return kinds;
}

std::optional<QVariant> storedBoolean(const bool& value) { return QVariant(value); }

std::optional<QVariant> storedReal(const double& value) { return QVariant(value); }

// Widened because countFromOne() matches LongLong, not Int.
std::optional<QVariant> storedInteger(const int& value) { return QVariant(qint64(value)); }

std::optional<QVariant> storedOptionalText(const std::optional<QString>& value)
{
    if (!value)
        return std::nullopt;
    return QVariant(*value);
}

std::optional<QVariant> storedTextSet(const QSet<QString>& value)
{
    QStringList list(value.cbegin(), value.cend());
    list.sort();
    return QVariant(list);
}

std::optional<QVariant> storedAlertKinds(const QSet<AlertKind>& value)
{
    QStringList list;
    // Following allCases() gives equal sets the same list; a QSet's own order is unspecified.
    for (AlertKind kind : allCases<AlertKind>()) {
        if (value.contains(kind))
            list.append(storedForm(kind));
    }
    return QVariant(list);
}

}  // namespace SettingRules
