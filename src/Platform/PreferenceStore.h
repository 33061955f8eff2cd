#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// The application's typed preferences, kept as an XML property list and saved
// atomically on every change. Values keep their property-list types:
// Boolean → bool, integer → qint64, real → double, string → QString,
// array → QVariantList, dictionary → QVariantMap, data → QByteArray,
// date → QDateTime (UTC); the limits and checks are PropertyList's.
// Main thread only.
class PreferenceStore {
public:
    // Reads `filePath` when it exists (XML or binary property list); a
    // missing, unreadable or malformed file starts empty and is not touched
    // until the first write, which first moves an unreadable file aside
    // (see unreadableCopyPath()).
    explicit PreferenceStore(QString filePath);

    // $XDG_CONFIG_HOME/Ohmcrest/<bundleIdentifier>.plist (default ~/.config).
    static QString standardPath(const QString& bundleIdentifier);
    // The store of the running application, at standardPath() of its bundle identifier.
    static PreferenceStore& standard();

    const QString& filePath() const { return m_filePath; }

    // True for the life of the store when its file existed at creation but
    // could not be read (unreadable, malformed or too large): every value then
    // reads as absent although the user may have set it.
    bool fileWasUnreadable() const { return m_fileWasUnreadable; }
    // Where an unreadable file at `filePath` is kept when it is moved aside,
    // stamped with `time` (UTC): "<file>.unreadable-20240301T123015Z".
    static QString unreadableCopyPath(const QString& filePath, const QDateTime& time);

    // The stored object under `key`, with its stored type; absent when there is none.
    std::optional<QVariant> object(const QString& key) const;
    bool contains(const QString& key) const { return m_values.contains(key); }
    QStringList keys() const { return m_values.keys(); }

    // Boolean reading: a stored Boolean, a number (non-zero is true) or the
    // texts "YES"/"true"/"1" (any case) read as true; anything else, or no value, is false.
    bool boolValue(const QString& key) const;

    // Each write is saved to disk at once. False, with nothing changed, when
    // the value has no property-list form (see PropertyList::normalized) or
    // the key holds NUL; false, with the value kept in memory, when the file
    // could not be written or an unreadable file could not be moved aside.
    bool setValue(const QString& key, const QVariant& value);
    // Several values with one save; all or none of them are taken.
    bool setValues(const QVariantMap& values);
    bool remove(const QString& key);

    // Why the last save of the file failed: its errno, 0 when none is known.
    // Absent before any save and once a save succeeds; a write that needs no
    // save (the removal of an absent key) or that is refused before saving
    // leaves it as it was. While present, what is in memory may be lost.
    const std::optional<int>& saveFailure() const { return m_saveFailure; }

    // Reads any property list file whose top level is a dictionary keyed by
    // texts; absent for an unreadable, malformed or otherwise shaped file.
    static std::optional<QVariantMap> readPropertyList(const QString& filePath);

private:
    bool save();
    // The errno of a failed write (0 when none is known), absent on success.
    std::optional<int> writeFile();
    // Renames the unreadable file out of the way so a save never destroys it.
    bool moveUnreadableFileAside();

    QString m_filePath;
    QVariantMap m_values;
    bool m_fileWasUnreadable = false;
    bool m_unreadableFileInPlace = false;
    std::optional<int> m_saveFailure;
};
