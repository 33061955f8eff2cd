#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <string_view>
#include <utility>

// Each stored enumeration specialises EnumTable with its cases in declaration
// order and their stored forms (the case names). Stored and exported texts go
// through these two functions only, so a form is written in exactly one place.
template <typename E>
struct EnumTable;

template <typename E>
constexpr auto allCases()
{
    constexpr auto& entries = EnumTable<E>::entries;
    std::array<E, entries.size()> cases{};
    for (std::size_t i = 0; i < entries.size(); ++i)
        cases[i] = entries[i].first;
    return cases;
}

template <typename E>
QString storedForm(E value)
{
    for (const auto& [candidate, text] : EnumTable<E>::entries) {
        if (candidate == value)
            return QString::fromLatin1(text.data(), qsizetype(text.size()));
    }
    return {};
}

// Exact, case-sensitive match of a case name; anything else is no case.
template <typename E>
std::optional<E> fromStoredForm(QStringView text)
{
    for (const auto& [candidate, name] : EnumTable<E>::entries) {
        if (text == QLatin1StringView(name.data(), qsizetype(name.size())))
            return candidate;
    }
    return std::nullopt;
}
