#pragma once

#include "Domain/Models/PowerSample.h"

#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

// The export file of history samples: a header row, then one row per sample
// in time order. The layout is the same in every locale: ISO 8601 UTC dates,
// numbers with a decimal point, stored names of provenances and states.
namespace CSVExporter {

// The 13 column names, in column order.
QStringList header();

// The whole file's text; samples in any order.
QString csv(const QList<PowerSample>& samples);

// The same text written to `device` as UTF-8. False when the device refuses
// any part of it.
bool write(const QList<PowerSample>& samples, QIODevice& device);

// `text` as a CSV field. Quoted, with inner quotes doubled, when it holds a
// comma, quote, line feed or carriage return. A text that a spreadsheet would
// run as a formula (leading "=", "+", "-", "@", tab or carriage return) is
// quoted too and gets a leading apostrophe, so it is shown as text.
QString escape(const QString& text);

}  // namespace CSVExporter
