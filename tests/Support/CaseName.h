#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <cctype>
#include <string>
#include <string_view>

// A case's description ("read-only file", "12.9 % discharging") as a name
// GoogleTest and ctest accept: its words in CamelCase, a decimal point
// between digits as an underscore, a minus before a digit as "Minus", and
// every other character (accents included) a break between words. Keeping
// the words readable is what lets `ctest -R` pick one case.
inline std::string caseIdentifier(std::string_view text)
{
    std::string result;
    bool wordStart = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool digitNext = i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]));
        if (std::isalnum(c) && c < 0x80) {
            result += wordStart ? static_cast<char>(std::toupper(c)) : static_cast<char>(c);
            wordStart = false;
        } else if (c == '_') {
            result += '_';
            wordStart = false;
        } else if (c == '.' && digitNext && !result.empty()
                   && std::isdigit(static_cast<unsigned char>(result.back()))) {
            result += '_';
        } else if (c == '-' && digitNext) {
            result += "Minus";
            wordStart = false;
        } else {
            wordStart = true;
        }
    }
    return result.empty() ? std::string("Empty") : result;
}

inline std::string caseText(const char* text) { return text; }
inline std::string caseText(std::string_view text) { return std::string(text); }
inline std::string caseText(const std::string& text) { return text; }
inline std::string caseText(const QString& text) { return text.toStdString(); }
inline std::string caseText(const QByteArray& text) { return text.toStdString(); }

// Names each case of a parameterised table by its `name` field, which says
// what the case checks.
struct CaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const
    {
        return caseIdentifier(caseText(info.param.name));
    }
};

// Names each case by how GoogleTest prints it, for tables whose PrintTo()
// already tells the case in words.
struct PrintedName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const
    {
        return caseIdentifier(::testing::PrintToString(info.param));
    }
};

// For tables whose cases are told apart by what goes in (a typed text, a
// figure) and where two inputs may read alike once only letters and digits
// are kept ("12,5" and "125", "" and " "): the input's words and the case's
// place in the table.
template <typename Case>
std::string numberedCase(const ::testing::TestParamInfo<Case>& info, std::string_view text)
{
    return caseIdentifier(text) + "_Case" + std::to_string(info.index);
}
