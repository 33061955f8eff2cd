#pragma once

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <mutex>
#include <new>

// Makes the store files in one folder fail to be read or written on demand,
// as a failing disk or a full one would, while the test keeps running.
//
//   QTemporaryDir dir;
//   FaultyStoreFiles faults(dir.path());     // before the connections it is to reach
//   auto container = StoreContainer::open(dir.filePath("Ohmcrest.store"));
//   faults.failReads(true);                  // every fetch and count throws StoreError
//   faults.failReads(false);                 // the same connection reads again
//   faults.failWrites(true, SQLITE_FULL);    // every save throws ("el disco está lleno")
//   faults.failWrites(true, SQLITE_IOERR_FSYNC, ENOSPC);  // as a full disk some file systems report
//   faults.failWrites(false);                // and saves again, no reopening needed
//   faults.refuseReadsOf("PortAssignmentRecord");  // only what reads that table fails
//
// While it lives it is SQLite's default file system and hands everything on
// to the one it replaced. Only connections opened after it was made go
// through it, and only files under `folder` (an existing folder) ever fail,
// so other stores of the test process are untouched. The switches are
// atomic: a reader on another thread sees them at once. Connections may
// outlive the helper; they then work as on the plain file system.
//
// A refused read is SQLite's SQLITE_IOERR_* with errno EIO; a refused write
// answers the code given, with the errno given, else ENOSPC for SQLITE_FULL
// and EIO otherwise, as the system's own failures would.
class FaultyStoreFiles {
public:
    explicit FaultyStoreFiles(const QString& folder) : m_faults(std::make_shared<Faults>())
    {
        // SQLite names files by their paths with links resolved.
        const QString resolved = QFileInfo(folder).canonicalFilePath();
        m_faults->folder = QFile::encodeName(resolved.isEmpty() ? folder : resolved) + '/';
        m_faults->real = sqlite3_vfs_find(nullptr);
        m_faults->vfs = forwardingVfs(*m_faults->real, *m_faults);
        sqlite3_vfs_register(&m_faults->vfs, 1);
        {
            const std::lock_guard lock(tableRefusal().mutex);
            tableRefusal().folder = m_faults->folder;
        }
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&watchTableReads));
    }

    ~FaultyStoreFiles()
    {
        failReads(false);
        failWrites(false);
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&watchTableReads));
        {
            const std::lock_guard lock(tableRefusal().mutex);
            tableRefusal().folder.clear();
            tableRefusal().table.clear();
            tableRefusal().refused = 0;
        }
        sqlite3_vfs_unregister(&m_faults->vfs);
        sqlite3_vfs_register(m_faults->real, 1);
    }

    FaultyStoreFiles(const FaultyStoreFiles&) = delete;
    FaultyStoreFiles& operator=(const FaultyStoreFiles&) = delete;

    void failReads(bool fail) { m_faults->readsFail = fail; }
    // While set, every write, truncation and sync of the files answers
    // `resultCode`, e.g. SQLITE_FULL or SQLITE_IOERR_WRITE, leaving
    // `systemError` in errno (0: the usual one for the code).
    void failWrites(bool fail, int resultCode = SQLITE_IOERR_WRITE, int systemError = 0)
    {
        m_faults->writeErrno = systemError;
        m_faults->writeFailure = fail ? resultCode : SQLITE_OK;
    }

    // While `table` is not empty, every statement that reads that table
    // (a select, or an update or delete with a condition) is refused when
    // it is prepared, as SQLITE_AUTH, the way a table another program broke
    // fails; the other tables, and inserts into that one, go on working.
    // Reaches the read-write connections opened after the helper was made,
    // so a test's own read-only look at the file is spared.
    void refuseReadsOf(const QByteArray& table)
    {
        const std::lock_guard lock(tableRefusal().mutex);
        tableRefusal().table = table;
    }
    // How often a read of the refused table was turned down so far: each
    // statement counts once per column it reads, so only growth tells.
    qint64 refusedReads() const
    {
        const std::lock_guard lock(tableRefusal().mutex);
        return tableRefusal().refused;
    }

private:
    struct TableRefusal {
        std::mutex mutex;
        QByteArray folder;
        QByteArray table;
        qint64 refused = 0;
    };
    // One for the process: SQLite's connection hook takes no state of its own.
    static TableRefusal& tableRefusal()
    {
        static TableRefusal refusal;
        return refusal;
    }

    static int watchTableReads(sqlite3* db, const char**, const void*)
    {
        const char* name = sqlite3_db_filename(db, "main");
        if (sqlite3_db_readonly(db, "main") != 0)
            return SQLITE_OK;
        {
            const std::lock_guard lock(tableRefusal().mutex);
            if (!name || tableRefusal().folder.isEmpty() || !QByteArray(name).startsWith(tableRefusal().folder))
                return SQLITE_OK;
        }
        sqlite3_set_authorizer(
            db,
            [](void*, int action, const char* table, const char*, const char*, const char*) {
                if (action != SQLITE_READ || !table)
                    return SQLITE_OK;
                const std::lock_guard lock(tableRefusal().mutex);
                if (tableRefusal().table.isEmpty() || tableRefusal().table != table)
                    return SQLITE_OK;
                ++tableRefusal().refused;
                return SQLITE_DENY;
            },
            nullptr);
        return SQLITE_OK;
    }

    // Shared by the helper and every file opened through it, so that a file
    // closed after the helper is gone still finds the file system it uses.
    struct Faults : std::enable_shared_from_this<Faults> {
        sqlite3_vfs vfs{};
        sqlite3_vfs* real = nullptr;
        QByteArray folder;  // resolved, with a trailing '/'
        std::atomic<bool> readsFail = false;
        std::atomic<int> writeFailure = SQLITE_OK;
        std::atomic<int> writeErrno = 0;
    };

    // SQLite gives a file szOsFile bytes: this, then the real file.
    struct File : sqlite3_file {
        std::shared_ptr<Faults> faults;
        bool watched = false;

        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(this) + sizeof(File)); }
        const sqlite3_io_methods& forward() { return *real()->pMethods; }
        bool readsFail() const { return watched && faults->readsFail; }
        int writeFailure() const { return watched ? faults->writeFailure.load() : SQLITE_OK; }
    };

    static File& self(sqlite3_file* file) { return *static_cast<File*>(file); }
    static Faults& faultsOf(sqlite3_vfs* vfs) { return *static_cast<Faults*>(vfs->pAppData); }
    static sqlite3_vfs* underlying(sqlite3_vfs* vfs) { return faultsOf(vfs).real; }

    static int refuse(int resultCode, int systemError = 0)
    {
        errno = systemError ? systemError : (resultCode & 0xff) == SQLITE_FULL ? ENOSPC : EIO;
        return resultCode;
    }

    static int openFile(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* memory, int flags, int* outFlags)
    {
        Faults& faults = faultsOf(vfs);
        File* file = new (memory) File{};
        file->faults = faults.shared_from_this();
        file->watched = name && QByteArray(name).startsWith(faults.folder);
        file->real()->pMethods = nullptr;  // stays so when the real open fails
        const int result = faults.real->xOpen(faults.real, name, file->real(), flags, outFlags);
        if (file->real()->pMethods) {
            file->pMethods = &ioMethods();
        } else {
            std::destroy_at(file);  // SQLite closes only a file that has methods
            memory->pMethods = nullptr;
        }
        return result;
    }

    static sqlite3_vfs forwardingVfs(const sqlite3_vfs& real, Faults& faults)
    {
        sqlite3_vfs vfs{};
        vfs.iVersion = real.iVersion;
        vfs.szOsFile = int(sizeof(File)) + real.szOsFile;
        vfs.mxPathname = real.mxPathname;
        vfs.zName = "ohmcrest-faulty-store-files";
        vfs.pAppData = &faults;
        vfs.xOpen = &openFile;
        vfs.xDelete = [](sqlite3_vfs* v, const char* name, int syncFolder) {
            return underlying(v)->xDelete(underlying(v), name, syncFolder);
        };
        vfs.xAccess = [](sqlite3_vfs* v, const char* name, int flags, int* result) {
            return underlying(v)->xAccess(underlying(v), name, flags, result);
        };
        vfs.xFullPathname = [](sqlite3_vfs* v, const char* name, int size, char* out) {
            return underlying(v)->xFullPathname(underlying(v), name, size, out);
        };
        vfs.xDlOpen = [](sqlite3_vfs* v, const char* name) { return underlying(v)->xDlOpen(underlying(v), name); };
        vfs.xDlError = [](sqlite3_vfs* v, int size, char* out) { underlying(v)->xDlError(underlying(v), size, out); };
        vfs.xDlSym = [](sqlite3_vfs* v, void* library, const char* symbol) {
            return underlying(v)->xDlSym(underlying(v), library, symbol);
        };
        vfs.xDlClose = [](sqlite3_vfs* v, void* library) { underlying(v)->xDlClose(underlying(v), library); };
        vfs.xRandomness = [](sqlite3_vfs* v, int size, char* out) {
            return underlying(v)->xRandomness(underlying(v), size, out);
        };
        vfs.xSleep = [](sqlite3_vfs* v, int micros) { return underlying(v)->xSleep(underlying(v), micros); };
        vfs.xCurrentTime = [](sqlite3_vfs* v, double* now) { return underlying(v)->xCurrentTime(underlying(v), now); };
        vfs.xGetLastError = [](sqlite3_vfs* v, int size, char* out) {
            return underlying(v)->xGetLastError(underlying(v), size, out);
        };
        vfs.xCurrentTimeInt64 = [](sqlite3_vfs* v, sqlite3_int64* now) {
            return underlying(v)->xCurrentTimeInt64(underlying(v), now);
        };
        vfs.xSetSystemCall = [](sqlite3_vfs* v, const char* name, sqlite3_syscall_ptr call) {
            return underlying(v)->xSetSystemCall(underlying(v), name, call);
        };
        vfs.xGetSystemCall = [](sqlite3_vfs* v, const char* name) {
            return underlying(v)->xGetSystemCall(underlying(v), name);
        };
        vfs.xNextSystemCall = [](sqlite3_vfs* v, const char* name) {
            return underlying(v)->xNextSystemCall(underlying(v), name);
        };
        return vfs;
    }

    // Reads fail where every read transaction starts, not only where pages
    // are read: SQLite serves pages again from its cache and its mapping of
    // the file, so a failing read alone would not reach a warm connection.
    // Each read transaction in WAL mode takes a lock on the "-shm" index; a
    // connection's first one also maps that index and locks the file.
    static const sqlite3_io_methods& ioMethods()
    {
        static const sqlite3_io_methods methods = [] {
            sqlite3_io_methods m{};
            m.iVersion = 3;  // the Linux file system's files have every method
            m.xClose = [](sqlite3_file* f) {
                const int result = self(f).forward().xClose(self(f).real());
                std::destroy_at(&self(f));
                return result;
            };
            m.xRead = [](sqlite3_file* f, void* buffer, int size, sqlite3_int64 offset) {
                return self(f).readsFail() ? refuse(SQLITE_IOERR_READ)
                                           : self(f).forward().xRead(self(f).real(), buffer, size, offset);
            };
            m.xWrite = [](sqlite3_file* f, const void* data, int size, sqlite3_int64 offset) {
                const int failure = self(f).writeFailure();
                return failure ? refuse(failure, self(f).faults->writeErrno)
                               : self(f).forward().xWrite(self(f).real(), data, size, offset);
            };
            m.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
                const int failure = self(f).writeFailure();
                return failure ? refuse(failure, self(f).faults->writeErrno)
                               : self(f).forward().xTruncate(self(f).real(), size);
            };
            m.xSync = [](sqlite3_file* f, int flags) {
                const int failure = self(f).writeFailure();
                return failure ? refuse(failure, self(f).faults->writeErrno)
                               : self(f).forward().xSync(self(f).real(), flags);
            };
            m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
                return self(f).readsFail() ? refuse(SQLITE_IOERR_FSTAT)
                                           : self(f).forward().xFileSize(self(f).real(), size);
            };
            m.xLock = [](sqlite3_file* f, int level) {
                return self(f).readsFail() ? refuse(SQLITE_IOERR_LOCK) : self(f).forward().xLock(self(f).real(), level);
            };
            m.xUnlock = [](sqlite3_file* f, int level) { return self(f).forward().xUnlock(self(f).real(), level); };
            m.xCheckReservedLock = [](sqlite3_file* f, int* reserved) {
                return self(f).readsFail() ? refuse(SQLITE_IOERR_CHECKRESERVEDLOCK)
                                           : self(f).forward().xCheckReservedLock(self(f).real(), reserved);
            };
            m.xFileControl = [](sqlite3_file* f, int operation, void* argument) {
                return self(f).forward().xFileControl(self(f).real(), operation, argument);
            };
            m.xSectorSize = [](sqlite3_file* f) { return self(f).forward().xSectorSize(self(f).real()); };
            m.xDeviceCharacteristics = [](sqlite3_file* f) {
                return self(f).forward().xDeviceCharacteristics(self(f).real());
            };
            m.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** mapped) {
                if (self(f).readsFail()) {
                    *mapped = nullptr;
                    return refuse(SQLITE_IOERR_SHMMAP);
                }
                return self(f).forward().xShmMap(self(f).real(), region, size, extend, mapped);
            };
            // Only taking a lock fails: SQLite expects every release to succeed.
            m.xShmLock = [](sqlite3_file* f, int offset, int count, int flags) {
                return (flags & SQLITE_SHM_LOCK) && self(f).readsFail()
                           ? refuse(SQLITE_IOERR_SHMLOCK)
                           : self(f).forward().xShmLock(self(f).real(), offset, count, flags);
            };
            m.xShmBarrier = [](sqlite3_file* f) { self(f).forward().xShmBarrier(self(f).real()); };
            m.xShmUnmap = [](sqlite3_file* f, int deleteIndex) {
                return self(f).forward().xShmUnmap(self(f).real(), deleteIndex);
            };
            // No mapping while reads fail: SQLite then reads, and that fails.
            m.xFetch = [](sqlite3_file* f, sqlite3_int64 offset, int size, void** page) {
                if (self(f).readsFail()) {
                    *page = nullptr;
                    return SQLITE_OK;
                }
                return self(f).forward().xFetch(self(f).real(), offset, size, page);
            };
            m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 offset, void* page) {
                return self(f).forward().xUnfetch(self(f).real(), offset, page);
            };
            return m;
        }();
        return methods;
    }

    std::shared_ptr<Faults> m_faults;
};
