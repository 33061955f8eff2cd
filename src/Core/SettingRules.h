#pragma once

#include "Domain/Models/AlertKind.h"
#include "Domain/Models/EnumTable.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <optional>

class PreferenceStore;

// The ways a stored preference is read and written. A rule gives no value
// when the stored object is absent or not of its kind; the setting's default
// then stands in.
namespace SettingRules {

// A stored Boolean, or a number that is exactly 0 or 1; a text never converts.
std::optional<bool> boolean(const PreferenceStore& store, const QString& key);
// The store's lenient Boolean reading (PreferenceStore::boolValue); never absent.
std::optional<bool> plainBoolean(const PreferenceStore& store, const QString& key);
// Any stored number that a double holds exactly.
std::optional<double> real(const PreferenceStore& store, const QString& key);

// The values a number may take, both ends included.
struct Range {
    double minimum = 0;
    double maximum = 0;
};

// A stored number, as real() takes it, brought to the nearest value of
// `range` (an infinity to its end); one that is not a number gives no value.
template <Range range>
std::optional<double> realWithin(const PreferenceStore& store, const QString& key)
{
    const auto value = real(store, key);
    if (!value || std::isnan(*value))
        return std::nullopt;
    return std::clamp(*value, range.minimum, range.maximum);
}
// A stored number, as real() takes it, that lies in `range`; any other
// (one outside it, an infinity or not a number) gives no value.
template <Range range>
std::optional<double> realInside(const PreferenceStore& store, const QString& key)
{
    const auto value = real(store, key);
    if (!value || !(*value >= range.minimum && *value <= range.maximum))
        return std::nullopt;
    return value;
}
// A stored whole number from 1 up: 30 and 30.0, not 30.5, 0 or a negative.
// One beyond what an int holds reads as the largest int, the same "more than
// anything real" the stored figure means.
std::optional<int> countFromOne(const PreferenceStore& store, const QString& key);
// A stored text.
std::optional<QString> text(const PreferenceStore& store, const QString& key);
// An array whose every element is a text.
std::optional<QStringList> texts(const PreferenceStore& store, const QString& key);

// A stored text that is the stored form of a case of E.
template <typename E>
std::optional<E> enumeration(const PreferenceStore& store, const QString& key)
{
    return fromStoredForm<E>(text(store, key).value_or(QString()));
}

// The stored text, absent included: never falls back to the default.
std::optional<std::optional<QString>> optionalText(const PreferenceStore& store, const QString& key);
// An array of texts as a set.
std::optional<QSet<QString>> textSet(const PreferenceStore& store, const QString& key);
// An array of texts; texts that name no alert kind are dropped.
std::optional<QSet<AlertKind>> alertKinds(const PreferenceStore& store, const QString& key);

// The stored forms. Sets are written sorted so the file does not churn.
std::optional<QVariant> storedBoolean(const bool& value);
std::optional<QVariant> storedReal(const double& value);
std::optional<QVariant> storedInteger(const int& value);
std::optional<QVariant> storedOptionalText(const std::optional<QString>& value);
std::optional<QVariant> storedTextSet(const QSet<QString>& value);
std::optional<QVariant> storedAlertKinds(const QSet<AlertKind>& value);

template <typename E>
std::optional<QVariant> storedEnumeration(const E& value)
{
    return QVariant(storedForm(value));
}

}  // namespace SettingRules
