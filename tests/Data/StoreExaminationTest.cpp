/*
 * Checks which stores open and which are refused, and that a refusal or a bare examination leaves
 * the files on disk as they were. StoreExamination supplies the digests that tests compare before
 * and after. Stores with a log still in place come from writeStoreWithLiveLog, whose change sits
 * only in the "-wal" file, so the row count tells whether the log was applied. UnwritableStore
 * runs its checked opens in a helper process and reads the verdict from what the helper prints.
 */
#include "Data/HistoryRepository.h"
#include "Data/StoreError.h"
#include "Platform/Log.h"
#include "StoreTestSupport.h"
#include "Support/CaseName.h"
#include "Support/LogCapture.h"
#include "Support/TestFiles.h"

#include <QProcess>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The empty suffix stands for the store file itself, so appending each entry to the store path
// names the file and its two companions.
const QStringList suffixes{QString(), QStringLiteral("-wal"), QStringLiteral("-shm")};

class StoreExamination : public StoreFileTest {
protected:
    // One digest per suffix, in that order. A file that cannot be opened gives an empty entry
    // while an empty file still has a hash, so comparing two lists also catches a companion that
    // was created or removed.
    QList<QByteArray> digests() const
    {
        QList<QByteArray> result;
        for (const QString& suffix : suffixes)
            result.append(fileDigest(storePath() + suffix));
        return result;
    }
};

}  // namespace

TEST_F(StoreExamination, ANewerStoreWithALiveLogIsRefusedWithoutTouchingAnyOfItsFiles)
{
    QTemporaryDir scratch;
    // The new version number is written to the log alone. The main file still carries the old one,
    // so the store can be recognised as newer only by reading the log.
    writeStoreWithLiveLog(scratch.path(), storePath(), [](SQLite::Database& db) {
        db.exec("PRAGMA user_version = 2");
        db.exec("INSERT INTO SampleRecord (timestamp, deviceKey, sequence) VALUES (999999, 'otro', 0)");
    });
    const auto before = digests();
    // An ASSERT that fails inside writeStoreWithLiveLog leaves only that helper, not this test.
    // This check stops here if one of the three files is missing.
    ASSERT_FALSE(before.contains(QByteArray()));

    EXPECT_THROW(open(), StoreError);
    EXPECT_EQ(digests(), before);
}

TEST_F(StoreExamination, AStoreWithALiveLogOpensWithWhatTheLogHolds)
{
    QTemporaryDir scratch;
    writeStoreWithLiveLog(scratch.path(), storePath(),
                          [](SQLite::Database& db) { db.exec("DELETE FROM SampleRecord WHERE timestamp >= 50000"); });
    auto container = open();
    // The samples lie at 0, 1000, ... 99000, and the logged delete removes those from 50000 up,
    // leaving 50. Ignoring the log would give 100.
    EXPECT_EQ(container->mainContext().fetchCount<SampleRecord>(), 50);
}

TEST_F(StoreExamination, ExaminingAStoreChangesNothing)
{
    open().reset();
    const QByteArray before = fileDigest(storePath());
    EXPECT_NO_THROW(StoreContainer::examine(storePath()));
    EXPECT_EQ(fileDigest(storePath()), before);
    EXPECT_FALSE(QFileInfo::exists(storePath() + QStringLiteral("-wal")));
    EXPECT_FALSE(QFileInfo::exists(storePath() + QStringLiteral("-shm")));
}

// SQLite words what its check finds in English and in terms of pages: the
// reason the window shows is Spanish, the details go to the log.
TEST_F(StoreExamination, DamageOnlyTheCheckFindsIsRefusedInSpanishWithTheDetailsLogged)
{
    buildStore(storePath(), [](StoreContext& context) {
        for (int i = 0; i < 100; ++i)
            context.insert(std::make_shared<SampleRecord>(makeSample(i * 1000, QStringLiteral("mac.internal"))));
    });
    QByteArray bytes = contents(storePath());
    // The explicit length of 4 is needed because the literal begins with a NUL byte, where a plain
    // C string would end. Four bytes replace four, so the rest of the file keeps its place.
    bytes.replace(36, 4, QByteArray("\x00\x00\x00\x03", 4));  // a free-page count the file does not have
    writeFile(storePath(), bytes);
    LogCapture logs;

    try {
        open();
        FAIL() << "the damaged store was opened";
    } catch (const StoreError& error) {
        EXPECT_EQ(error.text().toStdString(), "El archivo del almacén está dañado.");
    }
    const auto lines = logs.from(Log::persistence());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].level, LogLevel::error);
    EXPECT_TRUE(lines[0].message.startsWith(QStringLiteral("Comprobación del almacén: ")));
    EXPECT_TRUE(lines[0].message.contains(QStringLiteral("freelist"))) << lines[0].message.toStdString();
    EXPECT_EQ(contents(storePath()), bytes);
}

namespace {

// A log whose header SQLite does not recognise holds nothing SQLite replays:
// the store is what its file holds. Read through the index a read-only
// examination uses, such a log once kept SQLite retrying for ten seconds.
struct DiscardedLog {
    const char* name;
    // Takes the bytes of the live log and returns those to put in its place. A plain function
    // pointer is enough because the lambdas in the table capture nothing.
    QByteArray (*damage)(QByteArray log);
    bool withIndex;
};

// googletest finds this by overload and prints the case's name instead of the raw bytes of the
// struct.
void PrintTo(const DiscardedLog& c, std::ostream* os) { *os << c.name; }

// Only the parameter interface is added, since StoreExamination already derives from
// ::testing::Test and TestWithParam would bring in a second copy of it.
class StoreWithADiscardedLog : public StoreExamination, public ::testing::WithParamInterface<DiscardedLog> {};

}  // namespace

TEST_P(StoreWithADiscardedLog, OpensWithWhatItsFileHolds)
{
    QTemporaryDir scratch;
    writeStoreWithLiveLog(scratch.path(), storePath(),
                          [](SQLite::Database& db) { db.exec("DELETE FROM SampleRecord WHERE timestamp >= 50000"); });
    const QString log = storePath() + QStringLiteral("-wal");
    const QByteArray damaged = GetParam().damage(contents(log));
    QFile::remove(log);
    writeFile(log, damaged);
    if (!GetParam().withIndex) {
        ASSERT_TRUE(QFile::remove(storePath() + QStringLiteral("-shm")));
    }
    // Taken after the index may have been removed, so in that case its entry is empty and an index
    // made by the examination would show as a difference.
    const auto before = digests();

    EXPECT_NO_THROW(StoreContainer::examine(storePath()));
    EXPECT_EQ(digests(), before) << "examining changes nothing, nor makes an index";

    // Declared outside the assertion because ASSERT_NO_THROW runs its statement in a block of its
    // own, and the container is still needed afterwards.
    std::unique_ptr<StoreContainer> container;
    ASSERT_NO_THROW(container = open());
    // The delete existed only in the log, so discarding the log brings all 100 samples back,
    // against the 50 left when it is replayed.
    EXPECT_EQ(container->mainContext().fetchCount<SampleRecord>(), 100);
}

// In the last case only the page size in the log's header changes: 0x3e8 is 1000, which is not a
// power of two as SQLite requires.
INSTANTIATE_TEST_SUITE_P(
    Table, StoreWithADiscardedLog,
    ::testing::Values(
        DiscardedLog{"garbage beside its index", [](QByteArray) { return QByteArray(4096, '\x5a'); }, true},
        DiscardedLog{"garbage without an index", [](QByteArray) { return QByteArray(4096, '\x5a'); }, false},
        DiscardedLog{"header naming an impossible page size",
                     [](QByteArray log) { return log.replace(8, 4, QByteArray("\x00\x00\x03\xe8", 4)); }, true}),
    CaseName());

// Permissions mean nothing to root, so the open runs in a helper process as
// an unprivileged user; the files are handed to that user first. The helper
// runs from a copy beside the store, since that user may not be allowed into
// the build folder (a build under /root or a private home).
class UnwritableStore : public StoreExamination {
protected:
    void SetUp() override
    {
        if (::geteuid() == 0) {
            m_uid = 65534;
            // QTemporaryDir creates its folder for the owner alone. Without this the other user
            // could not reach the store or the helper's copy inside it.
            ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755), 0);
        }
        open().reset();
        const QString folder = QFileInfo(storePath()).absolutePath();
        hand(folder);
        hand(storePath());
        ASSERT_TRUE(QFile::copy(QStringLiteral(OHM_STORE_WRITER), writerPath()));
        setMode(writerPath(), 0755);
    }

    QString writerPath() const { return m_dir.filePath(QStringLiteral("ohm_store_writer")); }

    // Does nothing when the tests do not run as root, as the files then already belong to the user
    // who opens them. SetUp must therefore choose m_uid before the first call.
    void hand(const QString& path) const
    {
        if (m_uid) {
            ASSERT_EQ(::chown(QFile::encodeName(path).constData(), *m_uid, *m_uid), 0) << path.toStdString();
        }
    }

    static void setMode(const QString& path, mode_t mode)
    {
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
    }

    // The helper's one line: "saved" or "refused: …".
    QString openAsUser() const
    {
        QProcess helper;
        const std::optional<uid_t> uid = m_uid;
        // Runs in the child between fork and exec. The group is changed first, because once the
        // user is no longer root setgid would be refused. _exit skips the exit handlers and
        // buffers inherited from the test process, and the helper then prints nothing, which
        // matches neither expected answer.
        helper.setChildProcessModifier([uid] {
            if (uid && (::setgid(*uid) != 0 || ::setuid(*uid) != 0))
                ::_exit(3);
        });
        helper.start(writerPath(), {QStringLiteral("--open"), storePath()});
        if (!helper.waitForFinished(30'000))
            return QStringLiteral("did not finish");
        return QString::fromLocal8Bit(helper.readAllStandardOutput()).trimmed()
               + QString::fromLocal8Bit(helper.readAllStandardError()).trimmed();
    }

    // Empty unless the tests run as root; the helper then keeps the current user.
    std::optional<uid_t> m_uid;
};

TEST_F(UnwritableStore, AWritableStoreSavesAsTheUser) { EXPECT_EQ(openAsUser(), QStringLiteral("saved")); }

TEST_F(UnwritableStore, IsRefusedBeforeAnyCompanionIsMade)
{
    const QString folder = QFileInfo(storePath()).absolutePath();
    struct Case {
        const char* name;
        mode_t fileMode;
        mode_t folderMode;
    };
    // Each case denies one thing. With 0444 the store file itself cannot be written; with 0555 the
    // file can be, but no "-wal" or "-shm" can be created beside it.
    for (const Case& c : {Case{"read-only file", 0444, 0755}, Case{"read-only folder", 0644, 0555}}) {
        SCOPED_TRACE(c.name);
        setMode(storePath(), c.fileMode);
        setMode(folder, c.folderMode);
        const QByteArray before = fileDigest(storePath());

        EXPECT_TRUE(openAsUser().startsWith(QStringLiteral("refused: No se puede escribir")));
        EXPECT_EQ(fileDigest(storePath()), before);
        EXPECT_FALSE(QFileInfo::exists(storePath() + QStringLiteral("-wal")));
        EXPECT_FALSE(QFileInfo::exists(storePath() + QStringLiteral("-shm")));
        // The checks above are EXPECTs, so the modes are restored even when one fails. Otherwise
        // the next case would start with both permissions denied.
        setMode(folder, 0755);
        setMode(storePath(), 0644);
    }
    // Made writable again, the store takes saves at once.
    EXPECT_EQ(openAsUser(), QStringLiteral("saved"));
}

TEST_F(UnwritableStore, ReadOnlyCompanionsLeftBehindAreRefusedAndKept)
{
    for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        SCOPED_TRACE(suffix.toStdString());
        // Both companions are cleared on each pass and only the one under test is put back, empty
        // and read-only. The first pass thus has just a "-wal" and the second just a "-shm".
        for (const QString& companion : {QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            QFile::remove(storePath() + companion);
            if (companion == suffix) {
                writeFile(storePath() + companion, QByteArray());
                hand(storePath() + companion);
                setMode(storePath() + companion, 0444);
            }
        }
        const auto before = digests();

        EXPECT_TRUE(openAsUser().startsWith(QStringLiteral("refused: No se puede escribir")));
        // The absent companion must stay absent too: its entry is empty, unlike the hash of the
        // empty file left beside the store.
        EXPECT_EQ(digests(), before);
    }
}
