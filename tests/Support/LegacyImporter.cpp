// Runs the legacy import once, as a launch of the application does, for the
// tests that must end it the way a kill does or run it where the test
// process cannot (another mount namespace, a system-call filter).
// Usage: ohm_legacy_importer <legacy data> <store> <preferences> [option]
//   --kill-at <step> <n>        SIGKILL the n-th time the import reaches <step>
//   --write-limit-after-check   once the copy is checked, a write past half
//                               the earlier store's size kills (SIGXFSZ)
//   --refuse-noreplace-rename   renameat2 fails with EINVAL, as on a file
//                               system without RENAME_NOREPLACE
//   --mount-at <name>           a tmpfs at <name> beside the store, in a
//                               private mount namespace, holding files under
//                               the import's own names and a foreign one;
//                               prints what is left in it
//   --bind-at <name>            the same with a bind mount at <name> of the
//                               folder "bound" beside the store's folder, on
//                               the same file system
// Prints "imported <store> <preferences>" when the import returns; exits 77
// when the system does not allow what the option needs.

#include "Data/LegacyMigration.h"
#include "Platform/PreferenceStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

using Step = LegacyMigration::Step;

constexpr int unsupported = 77;

const std::map<std::string, Step> steps = {
    {"privateFolderMade", Step::privateFolderMade},
    {"fileCopied", Step::fileCopied},
    {"copyChecked", Step::copyChecked},
    {"storePublished", Step::storePublished},
    {"preferencesImported", Step::preferencesImported},
};

void say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

bool refuseNoReplaceRename()
{
#if defined(__x86_64__)
    constexpr __u32 arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr __u32 arch = AUDIT_ARCH_AARCH64;
#else
    return false;
#endif
    std::array<sock_filter, 7> filter = {{
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, arch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_renameat2, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EINVAL),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    }};
    const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
        return false;
    // Without the filter this would fail with ENOENT.
    errno = 0;
    return ::renameat2(AT_FDCWD, "/nonexistent-a", AT_FDCWD, "/nonexistent-b", RENAME_NOREPLACE) != 0
           && errno == EINVAL;
}

// Mounts at `path`, where only this process sees it, a fresh tmpfs or, given
// `bound`, that folder: the mount goes with the process.
bool mountPrivately(const QString& path, const QString& bound)
{
    if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    if (!QDir().mkpath(path))
        return false;
    const QByteArray target = QFile::encodeName(path);
    if (bound.isEmpty())
        return ::mount("tmpfs", target.constData(), "tmpfs", 0, "size=1m,mode=0700") == 0;
    return QDir().mkpath(bound)
           && ::mount(QFile::encodeName(bound).constData(), target.constData(), nullptr, MS_BIND, nullptr) == 0;
}

bool plant(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("planted") == 7;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    const QString legacyData = QString::fromLocal8Bit(argv[1]);
    const QString store = QString::fromLocal8Bit(argv[2]);
    const QString preferences = QString::fromLocal8Bit(argv[3]);
    const std::string option = argc > 4 ? argv[4] : "";

    // Before the application object: a mount namespace is left only by a
    // process with one thread.
    QString mountPoint;
    const bool mounting = option == "--mount-at" || option == "--bind-at";
    if (mounting && argc == 6) {
        const QString storeFolder = QFileInfo(store).absolutePath();
        mountPoint = storeFolder + QLatin1Char('/') + QString::fromLocal8Bit(argv[5]);
        const QString bound = option == "--bind-at" ? QFileInfo(storeFolder).absolutePath() + QStringLiteral("/bound")
                                                    : QString();
        if (!mountPrivately(mountPoint, bound)) {
            say(std::string("no private mount: ") + std::strerror(errno));
            return unsupported;
        }
        const QString name = QFileInfo(store).fileName();
        for (const QString& file : {name, name + QStringLiteral("-wal"), QStringLiteral("foreign.txt")}) {
            if (!plant(mountPoint + QLatin1Char('/') + file))
                return 3;
        }
    }
    QCoreApplication app(argc, argv);

    LegacyMigration::StepObserver reached;
    if (option == "--kill-at" && argc == 7) {
        const auto step = steps.find(argv[5]);
        if (step == steps.end())
            return 2;
        const int occurrence = std::atoi(argv[6]);
        reached = [step = step->second, name = step->first, occurrence, seen = 0](Step passed) mutable {
            if (passed == step && ++seen == occurrence) {
                say("stopped at " + name);
                ::raise(SIGKILL);
            }
        };
    } else if (option == "--write-limit-after-check") {
        const QFileInfo earlier(legacyData + QStringLiteral("/Library/Application Support/")
                                + QFileInfo(store).fileName());
        reached = [limit = rlim_t(earlier.size() / 2)](Step passed) {
            if (passed != Step::copyChecked)
                return;
            std::signal(SIGXFSZ, SIG_DFL);
            rlimit bytes{};
            ::getrlimit(RLIMIT_FSIZE, &bytes);
            bytes.rlim_cur = limit;
            if (::setrlimit(RLIMIT_FSIZE, &bytes) != 0)
                ::_exit(3);
            say("write limit set");
        };
    } else if (option == "--refuse-noreplace-rename") {
        if (!refuseNoReplaceRename()) {
            say("no system-call filter");
            return unsupported;
        }
    } else if (!option.empty() && !mounting) {
        return 2;
    }

    PreferenceStore defaults(preferences);
    const auto result = LegacyMigration::run(legacyData, store, defaults, reached);
    say("imported " + std::string(result.storeMigrated ? "true" : "false") + " "
        + std::to_string(result.preferencesMigrated));
    if (!mountPoint.isEmpty()) {
        const QStringList left =
            QDir(mountPoint).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        say("left: " + left.join(QLatin1Char(' ')).toStdString());
    }
    return 0;
}
