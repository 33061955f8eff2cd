/*
 * Checks that AtomicFileWriter replaces a file completely or leaves it as it was, and that error()
 * gives the errno of a failure. The tests use a fresh temporary folder and drive the writer
 * through open, chunked writes to its device, and commit. Failures are provoked with real file
 * system conditions, after which the old content and the folder listing are examined.
 */
#include "Platform/AtomicFileWriter.h"

#include "Support/TestFiles.h"
#include "Support/WriteLimits.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cerrno>

#include <sys/stat.h>

namespace {

class AtomicFileWriterTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Writes `bytes` in chunks, as the exporter does; true when every step succeeded.
    static bool write(AtomicFileWriter& file, const QByteArray& bytes)
    {
        if (!file.open())
            return false;
        // The last chunk may be shorter: 10,000 bytes go out as 4096, 4096 and 1808. A failed
        // write returns before commit(), so the writer is dropped with its work unfinished.
        for (qsizetype at = 0; at < bytes.size(); at += 4096) {
            if (file.device().write(bytes.mid(at, 4096)) < 0)
                return false;
        }
        return file.commit();
    }

    // Hidden and system entries are listed too, so a temporary file left behind cannot go
    // unnoticed.
    QStringList entries(const QString& folder) const
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    QTemporaryDir m_dir;
};

}  // namespace

TEST_F(AtomicFileWriterTest, ReplacesTheFileWithTheWholeContent)
{
    writeFile(path(QStringLiteral("h.csv")), "old");
    AtomicFileWriter file(path(QStringLiteral("h.csv")));
    EXPECT_TRUE(write(file, QByteArray(10'000, 'n')));
    EXPECT_EQ(file.error(), 0);
    EXPECT_EQ(contents(path(QStringLiteral("h.csv"))), QByteArray(10'000, 'n'));
    EXPECT_EQ(entries(m_dir.path()), QStringList{QStringLiteral("h.csv")});
}

TEST_F(AtomicFileWriterTest, AMissingFolderIsNamed)
{
    // The writer does not create missing parent folders.
    AtomicFileWriter file(path(QStringLiteral("no/such/folder/h.csv")));
    EXPECT_FALSE(write(file, "a,b\n"));
    EXPECT_EQ(file.error(), ENOENT);
}

TEST_F(AtomicFileWriterTest, AFolderInThePlaceOfTheFileIsNamed)
{
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("h.csv"))));
    AtomicFileWriter file(path(QStringLiteral("h.csv")));
    EXPECT_FALSE(write(file, "a,b\n"));
    EXPECT_EQ(file.error(), EISDIR);
}

TEST_F(AtomicFileWriterTest, AFolderThatRefusesWritingIsNamedAndKeepsItsFile)
{
    const QString folder = path(QStringLiteral("locked"));
    writeFile(folder + QStringLiteral("/h.csv"), "old");
    // The temporary folder is opened to others so that the unprivileged access below can pass
    // through it; only the inner folder refuses writing.
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    // The error is copied out because the writer lives only in the inner block. The files are
    // examined after that block, when the restricted access has ended and any cleanup by the
    // writer is done.
    int error = 0;
    {
        const UnprivilegedFileAccess unprivileged;
        ASSERT_TRUE(UnprivilegedFileAccess::inEffect());
        AtomicFileWriter file(folder + QStringLiteral("/h.csv"));
        EXPECT_FALSE(write(file, "new"));
        error = file.error();
    }
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    EXPECT_EQ(error, EACCES);
    EXPECT_EQ(contents(folder + QStringLiteral("/h.csv")), "old");
    EXPECT_EQ(entries(folder), QStringList{QStringLiteral("h.csv")});
}

TEST_F(AtomicFileWriterTest, AWritePastTheFileSizeLimitIsNamedAndKeepsTheOldFile)
{
    writeFile(path(QStringLiteral("h.csv")), "old");
    int error = 0;
    {
        // The content is four times the limit of 16 KiB, so it cannot fit whatever the buffering.
        // The failure may appear in a write or in commit(), and the helper reports both as false.
        const FileSizeLimit limit(16 * 1024);
        ASSERT_TRUE(limit.applied());
        AtomicFileWriter file(path(QStringLiteral("h.csv")));
        EXPECT_FALSE(write(file, QByteArray(64 * 1024, 'n')));
        error = file.error();
    }
    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(contents(path(QStringLiteral("h.csv"))), "old");
    EXPECT_EQ(entries(m_dir.path()), QStringList{QStringLiteral("h.csv")});
}
