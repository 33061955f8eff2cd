#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <QFile>
#include <QString>

// Damages a store file as a failing disk would: every page after the first
// (which holds the schema) is overwritten with noise. The write-ahead log is
// folded into the file first, so no intact copy of a page is left there.
// False when the file could not be damaged.
inline bool damagePagesAfterTheFirst(const QString& storePath)
{
    {
        SQLite::Database db(QFile::encodeName(storePath).toStdString(), SQLite::OPEN_READWRITE);
        db.setBusyTimeout(5000);
        db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    QFile file(storePath);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const QByteArray header = file.read(100);
    if (header.size() < 100)
        return false;
    qint64 pageSize = (qint64(quint8(header[16])) << 8) | quint8(header[17]);
    if (pageSize == 1)
        pageSize = 65536;
    const qint64 size = file.size();
    if (size <= pageSize || !file.seek(pageSize))
        return false;
    QByteArray noise(size - pageSize, '\0');
    for (qsizetype i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 131 + 7) & 0xff);
    return file.write(noise) == noise.size();
}
