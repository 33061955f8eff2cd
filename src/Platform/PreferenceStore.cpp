/*
 * Keeps preferences in a map that is filled once from a property list and answers every lookup
 * without touching the disk again. A write goes through PropertyList::normalized() first, then
 * into the map, and then the whole map is written out, so the file is replaced rather than
 * patched. Two flags remember a file that existed but could not be read, and writeFile() moves
 * that file aside before putting a new one in its place.
 */
#include "Platform/PreferenceStore.h"

#include "BuildConfig.h"
#include "Platform/AtomicFileWriter.h"
#include "Platform/HomeDirectory.h"
#include "Platform/Log.h"
#include "Platform/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

PreferenceStore::PreferenceStore(QString filePath) : m_filePath(std::move(filePath))
{
    // A missing file and a bad one both come back absent, so the existence check tells them apart:
    // a first run stays silent, a bad file is logged and flagged.
    if (auto values = readPropertyList(m_filePath)) {
        m_values = std::move(*values);
    } else if (QFileInfo::exists(m_filePath)) {
        m_fileWasUnreadable = true;
        // Unlike the flag above, this one is cleared once the file has been moved aside or is
        // found gone.
        m_unreadableFileInPlace = true;
        Log::persistence().error(
            u"No se pudieron leer las preferencias de %{private}s; se usan los valores por omisión", {m_filePath});
    }
}

QString PreferenceStore::unreadableCopyPath(const QString& filePath, const QDateTime& time)
{
    // The time is converted before formatting because the quoted Z is only literal text: 13:30:15
    // at UTC+1 must be written as 123015Z.
    return filePath + QStringLiteral(".unreadable-") + time.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

QString PreferenceStore::standardPath(const QString& bundleIdentifier)
{
    // A relative XDG_CONFIG_HOME is invalid and must be ignored.
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (configHome.isEmpty() || QDir::isRelativePath(configHome))
        configHome = HomeDirectory::path() + QStringLiteral("/.config");
    return configHome + QStringLiteral("/Ohmcrest/") + bundleIdentifier + QStringLiteral(".plist");
}

PreferenceStore& PreferenceStore::standard()
{
    // Built on the first call, which is when the file is read; later calls return the same object.
    static PreferenceStore store(standardPath(QString::fromLatin1(BuildConfig::bundleIdentifier)));
    return store;
}

std::optional<QVariant> PreferenceStore::object(const QString& key) const
{
    const auto it = m_values.constFind(key);
    if (it == m_values.cend())
        return std::nullopt;
    return *it;
}

bool PreferenceStore::boolValue(const QString& key) const
{
    const auto it = m_values.constFind(key);
    if (it == m_values.cend())
        return false;
    // Values enter the map only through PropertyList, which returns integers as qint64, so no
    // other integer type needs a case here.
    switch (it->typeId()) {
    case QMetaType::Bool: return it->toBool();
    case QMetaType::LongLong: return it->toLongLong() != 0;
    case QMetaType::Double: return it->toDouble() != 0;
    case QMetaType::QString: {
        const QString text = it->toString();
        // The text is neither trimmed nor parsed as a number: "yes" is true, but the text "2" is
        // false while the number 2 is true.
        return text.compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0
               || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1");
    }
    default: return false;
    }
}

bool PreferenceStore::setValue(const QString& key, const QVariant& value)
{
    return setValues(QVariantMap{{key, value}});
}

bool PreferenceStore::setValues(const QVariantMap& values)
{
    // Gathered apart from m_values so that a refused entry leaves the earlier ones unapplied too.
    QVariantMap stored;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        auto value = PropertyList::normalized(it.value());
        // A key with NUL would make xmlDocument() refuse the whole map, and with it every later
        // save.
        if (it.key().contains(QChar(0)) || !value)
            return false;
        stored.insert(it.key(), std::move(*value));
    }
    // Merges: keys not named in the call keep their values. Memory changes before the save, so
    // after a failed save the next successful one writes these values as well.
    m_values.insert(stored);
    return save();
}

bool PreferenceStore::remove(const QString& key)
{
    if (m_values.remove(key) == 0)
        return true;
    return save();
}

std::optional<QVariantMap> PreferenceStore::readPropertyList(const QString& filePath)
{
    // Only regular files: a FIFO or device under this name would block or never end.
    const QFileInfo info(filePath);
    if (!info.isFile() || info.size() > PropertyList::maxFileSize)
        return std::nullopt;
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Asks for one byte over the limit so that a file that grew since the size check is refused by
    // readDictionary() instead of being parsed cut short.
    const QByteArray bytes = file.read(PropertyList::maxFileSize + 1);
    return PropertyList::readDictionary(bytes);
}

bool PreferenceStore::moveUnreadableFileAside()
{
    // The file may have been removed since the store was created; then there is nothing to keep.
    if (!QFileInfo::exists(m_filePath)) {
        m_unreadableFileInPlace = false;
        return true;
    }
    const QString stamped = unreadableCopyPath(m_filePath, QDateTime::currentDateTimeUtc());
    // rename() never replaces an existing file; a numbered name keeps an
    // earlier copy from the same second.
    for (int number = 0; number <= 100; ++number) {
        const QString target = number == 0 ? stamped : stamped + QLatin1Char('-') + QString::number(number);
        if (!QFileInfo::exists(target) && QFile::rename(m_filePath, target)) {
            // Must be cleared here, or the next save would move the store's own new file aside.
            m_unreadableFileInPlace = false;
            Log::persistence().notice(u"Preferencias ilegibles apartadas en %{private}s", {target});
            return true;
        }
    }
    Log::persistence().error(u"No se pudieron apartar las preferencias ilegibles de %{private}s; no se guardan",
                             {m_filePath});
    return false;
}

bool PreferenceStore::save()
{
    // Success is the absence of a value, not the number 0, which stands for a failure without a
    // known errno.
    m_saveFailure = writeFile();
    return !m_saveFailure;
}

std::optional<int> PreferenceStore::writeFile()
{
    // The document is built before the disk is touched, so a map that cannot be written leaves the
    // existing file where it is.
    const auto document = PropertyList::xmlDocument(m_values);
    if (!document)
        return 0;
    // QDir leaves the errno of the mkdir() that failed; "exists" there means
    // something other than a folder holds the folder's name.
    errno = 0;
    if (!QDir().mkpath(QFileInfo(m_filePath).absolutePath()))
        return errno == EEXIST ? ENOTDIR : errno;
    // Has to come before the commit below, which puts the new document under this same name. If it
    // fails, the flag stays set and the next save tries again.
    if (m_unreadableFileInPlace && !moveUnreadableFileAside())
        return 0;
    AtomicFileWriter file(m_filePath);
    // A short write counts as a failure, and commit() is reached only when the whole document was
    // accepted.
    if (!file.open() || file.device().write(*document) != document->size() || !file.commit())
        return file.error();
    return std::nullopt;
}
