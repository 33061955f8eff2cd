/*
 * Saves samples as CSV through an atomic writer and words a failure for the user.
 */
#include "Features/History/HistoryExport.h"

#include "Domain/Services/CSVExporter.h"
#include "Platform/AtomicFileWriter.h"
#include "Platform/FailureReason.h"

namespace HistoryExport {

std::optional<QString> writeCsv(const QString& path, const QList<PowerSample>& samples)
{
    AtomicFileWriter file(path);
    // Stops at the first step that fails, so commit runs only after a complete write.
    if (!file.open() || !CSVExporter::write(samples, file.device()) || !file.commit())
        return FailureReason::ofErrno(file.error());
    return std::nullopt;
}

QString failureNote(const QString& reason) { return QStringLiteral("No se pudo exportar: ") + reason; }

}  // namespace HistoryExport
