#include "Data/ImportScratch.h"

#include "Platform/FileDescriptor.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype uniqueLength = 6;  // mkdtemp's "XXXXXX"

bool isMkdtempCharacter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The files an import makes in its folder: the copy, and what SQLite adds
// beside it while checking the copy and folding in its log.
QByteArrayList ownFileNames(const QString& storeFileName)
{
    const QByteArray copy = QFile::encodeName(storeFileName);
    return {copy, copy + "-wal", copy + "-shm", copy + "-journal"};
}

QByteArrayList entryNames(int folder)
{
    QByteArrayList names;
    const int listed = ::dup(folder);
    if (listed < 0)
        return names;
    DIR* const stream = ::fdopendir(listed);
    if (!stream) {
        ::close(listed);
        return names;
    }
    const auto closeStream = qScopeGuard([stream] { ::closedir(stream); });
    while (const dirent* entry = ::readdir(stream))
        names.append(QByteArray(entry->d_name));
    return names;
}

// Whether the opened `scratch` lies on `folder`'s own mount. A bind mount of
// the same file system shows the store folder's device, so only the mount
// (statx, since Linux 5.8) tells it apart; where the kernel names neither
// the mount nor a mount's root, the folder is left.
bool onTheSameMount(int folder, int scratch)
{
    struct statx folderStatus {};
    struct statx scratchStatus {};
    if (::statx(folder, "", AT_EMPTY_PATH, STATX_MNT_ID, &folderStatus) != 0
        || ::statx(scratch, "", AT_EMPTY_PATH, STATX_MNT_ID, &scratchStatus) != 0)
        return false;
    const bool rootKnown = (scratchStatus.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0;
    if (rootKnown && (scratchStatus.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0)
        return false;
    if ((folderStatus.stx_mask & scratchStatus.stx_mask & STATX_MNT_ID) != 0)
        return folderStatus.stx_mnt_id == scratchStatus.stx_mnt_id;
    return rootKnown;
}

// Empties and removes the private folder `name` in `folder`, if it is one
// that may be taken. The folder is opened without following a link and
// checked to be the one looked at, so nothing put in its place meanwhile is
// emptied; rmdir then leaves it if anything else is inside.
void removeAt(int folder, const QByteArray& name, const QString& storeFileName)
{
    struct stat folderStatus {};
    struct stat entry {};
    if (::fstat(folder, &folderStatus) != 0 || ::fstatat(folder, name.constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0
        || !ImportScratch::isRemovable(entry, folderStatus, ::geteuid()))
        return;
    {
        const FileDescriptor scratch(
            ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat opened {};
        if (!scratch || ::fstat(scratch.get(), &opened) != 0 || !FileDescriptor::sameFile(opened, entry)
            || !onTheSameMount(folder, scratch.get()))
            return;
        for (const QByteArray& file : ownFileNames(storeFileName)) {
            struct stat status {};
            if (::fstatat(scratch.get(), file.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0
                && S_ISREG(status.st_mode))
                ::unlinkat(scratch.get(), file.constData(), 0);
        }
    }
    ::unlinkat(folder, name.constData(), AT_REMOVEDIR);
}

}  // namespace

QString ImportScratch::namePrefix(const QString& storeFileName)
{
    return QStringLiteral(".") + storeFileName + QStringLiteral("-import-");
}

bool ImportScratch::isScratchName(QByteArrayView name, QByteArrayView prefix)
{
    if (name.size() != prefix.size() + uniqueLength || !name.startsWith(prefix))
        return false;
    const QByteArrayView unique = name.sliced(prefix.size());
    return std::all_of(unique.begin(), unique.end(), isMkdtempCharacter);
}

bool ImportScratch::isRemovable(const struct stat& entry, const struct stat& storeFolder, uid_t user)
{
    return S_ISDIR(entry.st_mode) && entry.st_uid == user && entry.st_dev == storeFolder.st_dev;
}

void ImportScratch::removeLeftovers(const QString& storeFolder, const QString& storeFileName)
{
    const FileDescriptor folder(::open(QFile::encodeName(storeFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder)
        return;
    const QByteArray prefix = QFile::encodeName(namePrefix(storeFileName));
    for (const QByteArray& name : entryNames(folder.get())) {
        if (isScratchName(name, prefix))
            removeAt(folder.get(), name, storeFileName);
    }
}

void ImportScratch::remove(const QString& path, const QString& storeFileName)
{
    const QFileInfo scratch(path);
    const FileDescriptor folder(
        ::open(QFile::encodeName(scratch.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder)
        removeAt(folder.get(), QFile::encodeName(scratch.fileName()), storeFileName);
}
