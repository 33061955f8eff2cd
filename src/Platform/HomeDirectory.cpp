/*
 * Resolves the home folder through fallbacks that end at the root, so the result is never empty.
 */
#include "Platform/HomeDirectory.h"

#include <pwd.h>
#include <unistd.h>

#include <QDir>

#include <vector>

namespace HomeDirectory {

QString path()
{
    const QString fromEnvironment = qEnvironmentVariable("HOME");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;

    // sysconf gives -1 when it has no limit to report.
    long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(bufferSize > 0 ? std::size_t(bufferSize) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r also returns 0 when the user has no entry, leaving found null.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir
        && found->pw_dir[0] != '\0')
        return QString::fromLocal8Bit(found->pw_dir);
    return QDir::rootPath();
}

}  // namespace HomeDirectory
