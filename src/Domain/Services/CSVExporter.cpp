/*
 * Turns power samples into CSV text, either as one string or sent to a device in pieces. Both ways
 * run through writeText(), which writes the column names and then one row per sample in time
 * order, offering the text to a callback after each line. csv() lets the text grow, while write()
 * empties it into the device whenever enough has gathered.
 */
#include "Domain/Services/CSVExporter.h"

#include "Domain/Models/EnumTable.h"
#include "Domain/Models/NumberText.h"

#include <algorithm>
#include <array>
#include <vector>

namespace CSVExporter {

namespace {

// The order must match the fields appended per row in writeText(), since only position ties a name
// to its value.
constexpr std::array<QLatin1StringView, 13> columnNames{
    QLatin1StringView("fecha_iso8601"),
    QLatin1StringView("dispositivo"),
    QLatin1StringView("clave"),
    QLatin1StringView("potencia_entrada_w"),
    QLatin1StringView("fuente_potencia_entrada"),
    QLatin1StringView("potencia_bateria_w"),
    QLatin1StringView("fuente_potencia_bateria"),
    QLatin1StringView("nivel_bateria_pct"),
    QLatin1StringView("fuente_nivel_bateria"),
    QLatin1StringView("tension_bateria_v"),
    QLatin1StringView("intensidad_bateria_a"),
    QLatin1StringView("temperatura_c"),
    QLatin1StringView("estado_carga"),
};

// Rows are written to the device in pieces of about this many characters.
constexpr qsizetype flushThreshold = 32 * 1024;

// C++ division truncates toward zero, so a negative value with a remainder is taken one lower: -1
// by 1000 gives -1, not 0. This puts times before 1970 in the right second and day. `divisor` must
// be positive.
qint64 floorDivide(qint64 value, qint64 divisor)
{
    const qint64 quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

// Fills exactly `width` characters from the right with leading zeros and returns the position
// after them: 7 in width 2 gives "07". `value` must not be negative, and digits beyond the width
// are dropped.
char* writeDigits(char* out, qint64 value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = char('0' + value % 10);
        value /= 10;
    }
    return out + width;
}

// "2024-12-15T04:40:08Z": UTC, whole seconds, the milliseconds dropped toward
// the earlier second (as the platform's formatter does). Rows are many, so
// this is done with integer arithmetic rather than a date object per row.
void appendTimestamp(QString& out, Timestamp time)
{
    const qint64 seconds = floorDivide(toMSecs(time), 1000);
    const qint64 days = floorDivide(seconds, 86'400);
    const qint64 secondOfDay = seconds - days * 86'400;

    // Proleptic Gregorian civil date from days since 1970-01-01.
    const qint64 shifted = days + 719'468;
    // Days now count from 0000-03-01, in eras of 400 years or 146,097 days. Years start in March,
    // so a leap day comes last and shifts no other month. 2024-12-15 is day 20,072, shifted
    // 739,540: era 5, day 9,055 of it, year 24, day 289 of that year.
    const qint64 era = floorDivide(shifted, 146'097);
    const qint64 dayOfEra = shifted - era * 146'097;
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months count from March as 0: day 289 gives 9, so December, and day 15. Months 10 and 11 are
    // January and February, which belong to the next calendar year, hence the 1 added to `year`.
    const qint64 shiftedMonth = (5 * dayOfYear + 2) / 153;
    const qint64 day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    const qint64 month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    const qint64 year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);

    // Milliseconds in 64 bits reach years of nine digits, so sign, year and the 16 fixed
    // characters need at most 26.
    char buffer[48];
    char* p = buffer;
    if (year >= 0 && year <= 9999) {
        p = writeDigits(p, year, 4);
    } else {
        // Years beyond four digits, in the expanded ISO 8601 form.
        qint64 magnitude = year < 0 ? -year : year;
        if (year < 0)
            *p++ = '-';
        int digits = 0;
        for (qint64 rest = magnitude; rest > 0; rest /= 10)
            ++digits;
        p = writeDigits(p, magnitude, std::max(digits, 4));
    }
    *p++ = '-';
    p = writeDigits(p, month, 2);
    *p++ = '-';
    p = writeDigits(p, day, 2);
    *p++ = 'T';
    p = writeDigits(p, secondOfDay / 3600, 2);
    *p++ = ':';
    p = writeDigits(p, secondOfDay / 60 % 60, 2);
    *p++ = ':';
    p = writeDigits(p, secondOfDay % 60, 2);
    *p++ = 'Z';
    out.append(QLatin1StringView(buffer, p - buffer));
}

// Only the first character counts: a spreadsheet may evaluate a field that begins with one of
// these.
bool startsLikeFormula(const QString& text)
{
    if (text.isEmpty())
        return false;
    switch (text.front().unicode()) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\t':
    case u'\r': return true;
    default: return false;
    }
}

bool needsQuotes(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u',' || u == u'"' || u == u'\n' || u == u'\r')
            return true;
    }
    return false;
}

// Quotes the text when needed and doubles the quotes inside it. A text that starts like a formula
// also gets an apostrophe after the opening quote, so =1+1 becomes "'=1+1", and a CSV reader sees
// the apostrophe as part of the value.
void appendEscaped(QString& out, const QString& text)
{
    const bool formula = startsLikeFormula(text);
    if (!formula && !needsQuotes(text)) {
        out += text;
        return;
    }
    out += QLatin1Char('"');
    if (formula)
        out += QLatin1Char('\'');
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            out += QLatin1Char('"');
        out += c;
    }
    out += QLatin1Char('"');
}

// A missing value leaves the field empty, which keeps it distinct from a measured zero.
void appendNumber(QString& out, const std::optional<double>& value)
{
    if (value)
        out += NumberText::fixed(*value, 3);
}

// Stored forms made once per export, so rows share them instead of building
// a text per field.
template <typename E>
class StoredForms {
public:
    StoredForms()
    {
        // The enum's number is the index, so the values must run from 0 without gaps or this would
        // write outside the array.
        for (const E value : allCases<E>())
            m_forms[std::size_t(value)] = storedForm(value);
    }

    QString operator()(E value) const
    {
        const auto index = std::size_t(value);
        return index < m_forms.size() ? m_forms[index] : storedForm(value);
    }

private:
    std::array<QString, allCases<E>().size()> m_forms;
};

// The one code path of both outputs: `flush` is offered the text after each
// line and may take it away; it returns false to stop.
template <typename Flush>
bool writeText(const QList<PowerSample>& samples, QString& out, Flush flush)
{
    for (const QLatin1StringView name : columnNames) {
        // Compares addresses, not text: only the first column points at the first literal, so it
        // alone gets no comma before it.
        if (name.data() != columnNames.front().data())
            out += QLatin1Char(',');
        out += name;
    }
    out += QLatin1Char('\n');
    if (!flush(out))
        return false;

    // Samples read in time order are written as they come; others (say, read
    // device by device) are put in time order, equal times in input order.
    const PowerSample* data = samples.constData();
    const auto earlier = [data](qsizetype a, qsizetype b) { return data[a].timestamp < data[b].timestamp; };
    // Holds positions, so sorting moves no sample: times 3, 1, 2 give the order 1, 2, 0. It stays
    // empty when the input is already in order.
    std::vector<qsizetype> order;
    const bool inTimeOrder = std::is_sorted(
        samples.cbegin(), samples.cend(),
        [](const PowerSample& a, const PowerSample& b) { return a.timestamp < b.timestamp; });
    if (!inTimeOrder) {
        order.resize(std::size_t(samples.size()));
        for (qsizetype i = 0; i < samples.size(); ++i)
            order[std::size_t(i)] = i;
        std::stable_sort(order.begin(), order.end(), earlier);
    }

    const StoredForms<DataSource> sourceForm;
    const StoredForms<ChargingState> stateForm;
    const QLatin1Char comma(',');
    for (qsizetype i = 0; i < samples.size(); ++i) {
        const PowerSample& sample = inTimeOrder ? data[i] : data[order[std::size_t(i)]];
        appendTimestamp(out, sample.timestamp);
        out += comma;
        appendEscaped(out, sample.deviceName);
        out += comma;
        appendEscaped(out, sample.deviceKey);
        out += comma;
        appendNumber(out, sample.inputPower);
        out += comma;
        out += sourceForm(sample.inputPowerSource);
        out += comma;
        appendNumber(out, sample.batteryPower);
        out += comma;
        out += sourceForm(sample.batteryPowerSource);
        out += comma;
        appendNumber(out, sample.batteryLevel);
        out += comma;
        out += sourceForm(sample.batteryLevelSource);
        out += comma;
        appendNumber(out, sample.voltage);
        out += comma;
        appendNumber(out, sample.current);
        out += comma;
        appendNumber(out, sample.temperature);
        out += comma;
        out += stateForm(sample.chargingState);
        out += QLatin1Char('\n');
        if (!flush(out))
            return false;
    }
    return true;
}

}  // namespace

QStringList header()
{
    QStringList names;
    names.reserve(qsizetype(columnNames.size()));
    for (const QLatin1StringView name : columnNames)
        names.append(name);
    return names;
}

QString csv(const QList<PowerSample>& samples)
{
    QString text;
    // About 150 characters per row; growing from there is amortised anyway.
    text.reserve(200 + samples.size() * 150);
    // This callback takes nothing away and never stops the writing, so the whole export stays in
    // `text`.
    writeText(samples, text, [](const QString&) { return true; });
    return text;
}

// Returns false as soon as the device accepts fewer bytes than offered; earlier pieces have then
// already been handed over. The callback runs only after a full line, so no piece splits a row.
bool write(const QList<PowerSample>& samples, QIODevice& device)
{
    QString pending;
    pending.reserve(flushThreshold + 1024);
    const auto send = [&device](QString& text) {
        const QByteArray bytes = text.toUtf8();
        // Resizing to zero, unlike clear(), keeps the reserved memory for the next piece.
        text.resize(0);
        return device.write(bytes) == bytes.size();
    };
    const bool written = writeText(samples, pending,
                                   [&send](QString& text) { return text.size() < flushThreshold || send(text); });
    // Sends what remained below the threshold, but not after a failed piece.
    return written && (pending.isEmpty() || send(pending));
}

QString escape(const QString& text)
{
    if (!startsLikeFormula(text) && !needsQuotes(text))
        return text;
    QString escaped;
    // Room for two quotes, an apostrophe and one doubled quote; more quotes make the text grow.
    escaped.reserve(text.size() + 4);
    appendEscaped(escaped, text);
    return escaped;
}

}  // namespace CSVExporter
