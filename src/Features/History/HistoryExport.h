#pragma once

#include "Domain/Models/PowerSample.h"

#include <QList>
#include <QString>

#include <optional>

// Writing the history's CSV file.
namespace HistoryExport {

// Writes the exporter's text of `samples` to `path` as UTF-8, atomically:
// the file is either the whole text or left as it was. Gives the reason of
// a failure in Spanish (FailureReason), none on success. Safe on any thread.
std::optional<QString> writeCsv(const QString& path, const QList<PowerSample>& samples);

// The note shown after a failed export.
QString failureNote(const QString& reason);

}  // namespace HistoryExport
