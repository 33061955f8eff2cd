#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// How the screens read what the user types. Names and numbers are trimmed of
// spaces and tabs only (a line break typed into a field is kept), and a number
// may be typed with a decimal comma whatever the locale.
namespace TypedInput {

// The text without spaces and tabs at either end.
QString trimmed(QStringView text);
// True when nothing but spaces and tabs is left.
bool isBlank(QStringView text);

// A number written the locale-independent way (optional sign, digits, an
// optional "." fraction and an optional exponent, or "inf"/"nan"), taking the
// whole text: "12.5", "-3", ".5", "1e3". Anything else, surrounding blanks
// included, is no number.
std::optional<double> parseDecimal(QStringView text);

// A typed number: every "," becomes ".", the ends are trimmed, then the text
// is read by parseDecimal(). "2,5" and " 12 " read as 2.5 and 12.
std::optional<double> number(QStringView text);

// A stored number put back into a field for editing: the fewest digits that
// read back as the same double, the locale's decimal separator and no digit
// grouping, so number() of the text gives the value again and an untouched
// field saves what was stored (7.5 gives "7,5" in Spanish, 1500 gives "1500").
QString editable(double value);

}  // namespace TypedInput
