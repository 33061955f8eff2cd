#include "Core/TypedInput.h"

#include <QLocale>

#include <charconv>
#include <cmath>

namespace TypedInput {

namespace {

bool isSpaceOrTab(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

}  // namespace

QString trimmed(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpaceOrTab(text[begin]))
        ++begin;
    while (end > begin && isSpaceOrTab(text[end - 1]))
        --end;
    return text.mid(begin, end - begin).toString();
}

bool isBlank(QStringView text) { return trimmed(text).isEmpty(); }

std::optional<double> parseDecimal(QStringView text)
{
    // Only ASCII can be part of a number; anything else rules the text out
    // before it is narrowed.
    for (const QChar c : text) {
        if (c.unicode() > 0x7f)
            return std::nullopt;
    }
    QByteArray ascii = text.toLatin1();
    const char* first = ascii.constData();
    const char* last = first + ascii.size();
    // from_chars takes no leading "+", which the usual parsing does accept.
    if (first != last && *first == '+') {
        ++first;
        if (first != last && (*first == '-' || *first == '+'))
            return std::nullopt;
    }
    if (first == last)
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (error != std::errc() || end != last)
        return std::nullopt;
    return value;
}

std::optional<double> number(QStringView text)
{
    QString pointed = text.toString();
    pointed.replace(QLatin1Char(','), QLatin1Char('.'));
    return parseDecimal(trimmed(pointed));
}

QString editable(double value)
{
    if (!std::isfinite(value))
        return QString::fromLatin1(std::isnan(value) ? "nan" : value > 0 ? "inf" : "-inf");
    // Fixed notation with the shortest digits that read back exactly; only
    // the separator follows the locale, and only when it is one number()
    // reads, so the text always converts back to the same value.
    char buffer[400];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    QString text = error == std::errc() ? QString::fromLatin1(buffer, end - buffer) : QString();
    if (QLocale().decimalPoint() == QStringLiteral(","))
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

}  // namespace TypedInput
