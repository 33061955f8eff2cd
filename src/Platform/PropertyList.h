#pragma once

#include <QByteArray>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// Property lists through libplist, with the checks libplist lacks. A file
// comes from outside (the earlier identity's container, a hand-edited
// preferences file), and libplist follows nesting recursively and expands
// shared objects of a binary list, so a small crafted file could exhaust the
// stack or the memory; such files are refused before libplist sees them.
//
// Types: Boolean ↔ bool, integer ↔ qint64, real ↔ double, string ↔ QString,
// array ↔ QVariantList, dictionary ↔ QVariantMap, data ↔ QByteArray,
// date ↔ QDateTime (UTC, whole seconds; libplist keeps 32-bit seconds since
// 2001, so about 1933–2069, and its XML form has no fractions).
namespace PropertyList {

// Containers a value may nest, the top-level dictionary included.
inline constexpr int maxNesting = 32;
// Larger files are refused unread: preferences are a few kilobytes, and a
// bound on the input bounds libplist's work on it.
inline constexpr qsizetype maxFileSize = 1024 * 1024;
// Array and dictionary tags an XML list may hold; libplist's recursion depth
// while it frees or writes a tree stays below this, far from a stack overflow.
inline constexpr qsizetype maxXmlContainerTags = 10'000;
// Values a binary list may expand to once its shared objects are copied out.
inline constexpr quint64 maxExpandedValues = 250'000;

// The top-level dictionary of an XML or binary property list; absent when
// the bytes are no property list, the top level is not a dictionary, or the
// list nests or expands beyond the limits. An entry whose value (or anything
// inside it) has no type above, or a string holding NUL, is left out.
std::optional<QVariantMap> readDictionary(const QByteArray& bytes);

// `value` in the form readDictionary() gives back (integers as qint64,
// QStringList as a list of strings, …); absent when it has no property-list
// form: another type, a string holding NUL, an integer above the signed
// 64-bit range, a date libplist cannot hold, or nesting beyond maxNesting.
std::optional<QVariant> normalized(const QVariant& value);

// An XML property list of `values`, each in normalized() form; absent when
// one has no property-list form.
std::optional<QByteArray> xmlDocument(const QVariantMap& values);

}  // namespace PropertyList
