#pragma once

#include <QByteArrayView>
#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

// The private folder beside the store in which the legacy import copies and
// checks the earlier store before putting it in place: the store's file name
// between "." and "-import-", then the six letters or digits mkdtemp puts in
// place of "XXXXXX". Only the import makes one and only one instance runs, so
// one found at start-up was left by an import cut short.
//
// Removal takes only what an import writes there, the copy and the
// companions SQLite may give it, and then the folder if that left it empty.
// Links are never followed and nothing else is looked into, so a folder that
// merely looks like one, or whatever was put inside it, stays; so does a
// folder mounted at such a name, of another file system or a bind mount of
// the store's own.
class ImportScratch {
public:
    ImportScratch() = delete;

    // What mkdtemp is given, without its "XXXXXX".
    static QString namePrefix(const QString& storeFileName);

    // Whether `name` is `prefix` followed by exactly six characters of
    // mkdtemp's alphabet, compared byte for byte.
    static bool isScratchName(QByteArrayView name, QByteArrayView prefix);

    // Whether what lstat found under such a name may be emptied: a real
    // folder of `user` on the store folder's own file system, so neither a
    // link, another user's folder nor another file system's mount point.
    // Removal also asks the kernel for the folder's mount once it is open.
    static bool isRemovable(const struct stat& entry, const struct stat& storeFolder, uid_t user);

    // Removes every private folder an earlier import left in `storeFolder`.
    static void removeLeftovers(const QString& storeFolder, const QString& storeFileName);

    // Removes the private folder `path` of this import.
    static void remove(const QString& path, const QString& storeFileName);
};
