#include "Features/History/HistoryExport.h"

#include "Domain/Services/CSVExporter.h"

#include <QSaveFile>

namespace HistoryExport {

std::optional<QString> writeCsv(const QString& path, const QList<PowerSample>& samples)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (!CSVExporter::write(samples, file)) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

QString failureNote(const QString& reason) { return QStringLiteral("No se pudo exportar: ") + reason; }

}  // namespace HistoryExport
