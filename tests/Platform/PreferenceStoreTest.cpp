/*
 * Exercises the preference store against real files: loading, typed values, saving, and what
 * happens when the file is damaged or cannot be written. Values live in memory and each successful
 * change rewrites the file, so most tests write through one store and open a second on the same
 * path to see what reached the disk. An unreadable file is moved aside before the first write
 * replaces it, and a failed save leaves the value in memory with its errno on record.
 */
#include "Platform/PreferenceStore.h"

#include "Platform/Log.h"
#include "Platform/PropertyList.h"
#include "Support/LogCapture.h"
#include "Support/PropertyListSamples.h"
#include "Support/ScopedEnvironment.h"
#include "Support/TestFiles.h"
#include "Support/WriteLimits.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPoint>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each test gets its own temporary folder, so files left by one cannot affect another.
class PreferenceStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The folders in between do not exist at first, so the first write has to create them.
    QString path() const { return dir.filePath(QStringLiteral("config/Ohmcrest/org.example.plist")); }
};

}  // namespace

TEST_F(PreferenceStoreTest, MissingFileStartsEmptyAndIsCreatedOnTheFirstWrite)
{
    PreferenceStore store(path());
    EXPECT_TRUE(store.keys().isEmpty());
    EXPECT_FALSE(store.object(QStringLiteral("any")));
    // Opening a store must not create the file; only a write does.
    EXPECT_FALSE(QFile::exists(path()));

    EXPECT_TRUE(store.setValue(QStringLiteral("refreshInterval"), 10.0));
    EXPECT_TRUE(contents(path()).startsWith("<?xml"));
    // Saved through a temporary file that is renamed into place.
    EXPECT_EQ(QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files),
              QStringList{QStringLiteral("org.example.plist")});
}

TEST_F(PreferenceStoreTest, ValuesSurviveANewInstanceWithTheirTypes)
{
    {
        PreferenceStore store(path());
        ASSERT_TRUE(store.setValue(QStringLiteral("flag"), false));
        ASSERT_TRUE(store.setValue(QStringLiteral("days"), 30));
        ASSERT_TRUE(store.setValue(QStringLiteral("interval"), 2.5));
        ASSERT_TRUE(store.setValue(QStringLiteral("unit"), QStringLiteral("kilowattHours")));
        ASSERT_TRUE(store.setValue(QStringLiteral("ids"),
                                   QStringList{QStringLiteral("usb.devices"), QStringLiteral("manual")}));
        ASSERT_TRUE(store.setValue(QStringLiteral("gone"), 1));
        ASSERT_TRUE(store.remove(QStringLiteral("gone")));
        // Removing an absent key succeeds, since the wanted state already holds.
        EXPECT_TRUE(store.remove(QStringLiteral("never there")));
    }
    const PreferenceStore again(path());
    // The keys come back sorted, not in the order they were set, and the removed one is gone.
    EXPECT_EQ(again.keys(), (QStringList{QStringLiteral("days"), QStringLiteral("flag"), QStringLiteral("ids"),
                                         QStringLiteral("interval"), QStringLiteral("unit")}));
    EXPECT_EQ(again.object(QStringLiteral("flag"))->typeId(), QMetaType::Bool);
    // The int 30 returns as a 64-bit integer, because a property list has one integer type without
    // a width.
    EXPECT_EQ(again.object(QStringLiteral("days"))->typeId(), QMetaType::LongLong);
    EXPECT_EQ(again.object(QStringLiteral("days"))->toLongLong(), 30);
    EXPECT_EQ(again.object(QStringLiteral("interval"))->typeId(), QMetaType::Double);
    EXPECT_EQ(again.object(QStringLiteral("interval"))->toDouble(), 2.5);
    EXPECT_EQ(again.object(QStringLiteral("unit"))->toString(), QStringLiteral("kilowattHours"));
    EXPECT_EQ(again.object(QStringLiteral("ids"))->toList(),
              (QVariantList{QStringLiteral("usb.devices"), QStringLiteral("manual")}));
}

TEST_F(PreferenceStoreTest, ValueInMemoryHasTheTypeItWillReadBackWith)
{
    PreferenceStore store(path());
    ASSERT_TRUE(store.setValue(QStringLiteral("days"), 30));
    // The int is converted when set, not at the next load, so callers see the same type before and
    // after a restart.
    EXPECT_EQ(store.object(QStringLiteral("days"))->typeId(), QMetaType::LongLong);
    ASSERT_TRUE(store.setValue(QStringLiteral("ids"), QStringList{QStringLiteral("a")}));
    EXPECT_EQ(store.object(QStringLiteral("ids"))->typeId(), QMetaType::QVariantList);
}

TEST_F(PreferenceStoreTest, ReadsABinaryFileAndRewritesItAsXml)
{
    // Built with libplist directly, so the file does not come from the store's own writer.
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "showMenuBarIcon", plist_new_bool(0));
    plist_dict_set_item(root, "retentionDays", plist_new_uint(180));
    plist_dict_set_item(root, "highPowerThreshold", plist_new_real(65.5));
    writeFile(path(), PropertyListSamples::binaryOf(root));

    PreferenceStore store(path());
    EXPECT_EQ(store.object(QStringLiteral("showMenuBarIcon")), QVariant(false));
    EXPECT_EQ(store.object(QStringLiteral("retentionDays"))->toLongLong(), 180);
    EXPECT_EQ(store.object(QStringLiteral("highPowerThreshold"))->toDouble(), 65.5);

    ASSERT_TRUE(store.setValue(QStringLiteral("appearance"), QStringLiteral("dark")));
    EXPECT_TRUE(contents(path()).startsWith("<?xml"));
    const PreferenceStore again(path());
    // Three keys from the binary file plus the new one: the rewrite carries over values that were
    // never touched.
    EXPECT_EQ(again.keys().size(), 4);
    EXPECT_EQ(again.object(QStringLiteral("retentionDays"))->toLongLong(), 180);
}

TEST_F(PreferenceStoreTest, MalformedFileStartsEmptyAndIsLeftAloneUntilAWrite)
{
    // Cut off before the closing dict and plist tags; the entry inside is complete but must not be
    // picked up.
    const QByteArray junk("<plist><dict><key>a</key><integer>1</integer>");
    writeFile(path(), junk);
    PreferenceStore store(path());
    EXPECT_TRUE(store.keys().isEmpty());
    EXPECT_TRUE(store.fileWasUnreadable());
    // Loading alone leaves the bytes as they were, so the damaged content can still be rescued.
    EXPECT_EQ(contents(path()), junk);
    ASSERT_TRUE(store.setValue(QStringLiteral("a"), 2));
    EXPECT_EQ(PreferenceStore(path()).object(QStringLiteral("a"))->toLongLong(), 2);
}

TEST_F(PreferenceStoreTest, AnUnreadableFileIsMovedAsideBeforeTheFirstWrite)
{
    QByteArray binaryGarbage = QByteArray::fromHex("62706c6973743030");
    // Adds 256 bytes that wrap around: i = 7 gives 259, kept as 3. As 37 is odd, each byte value
    // occurs once.
    for (int i = 0; i < 256; ++i)
        binaryGarbage.append(char(i * 37));
    // Three different reasons to refuse a file: invalid XML, invalid binary data, and a size one
    // byte over the limit.
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"a bare ampersand", "<plist version=\"1.0\"><dict><key>retentionDays</key><integer>365</integer>"
                             "<key>n</key><string>Tom & Jerry</string></dict></plist>"},
        {"binary garbage", binaryGarbage},
        {"too large", QByteArray(PropertyList::maxFileSize + 1, ' ')},
    };
    for (const auto& [name, original] : cases) {
        SCOPED_TRACE(name);
        // Clears the previous case's copies, or the count of files set aside would grow with each
        // round.
        QDir(dir.filePath(QStringLiteral("config"))).removeRecursively();
        writeFile(path(), original);
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
        // Created before the store, so that messages logged while loading are captured too.
        LogCapture log;
        PreferenceStore store(path());
        ASSERT_TRUE(store.fileWasUnreadable());

        ASSERT_TRUE(store.setValue(QStringLiteral("refreshInterval"), 10.0));
        const QStringList aside = QDir(QFileInfo(path()).absolutePath())
                                      .entryList({QStringLiteral("org.example.plist.unreadable-*")}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        const QString copy = QFileInfo(path()).absolutePath() + QLatin1Char('/') + aside[0];
        // The copy must match byte for byte, since it is all that remains of the old settings.
        EXPECT_EQ(contents(copy), original);
        const QDateTime stamped = QDateTime::fromString(aside[0].section(QLatin1Char('-'), -1),
                                                        QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
        EXPECT_TRUE(stamped >= before.addSecs(-1) && stamped <= QDateTime::currentDateTimeUtc().addSecs(1))
            << aside[0].toStdString();

        const PreferenceStore again(path());
        EXPECT_FALSE(again.fileWasUnreadable());
        EXPECT_EQ(again.object(QStringLiteral("refreshInterval"))->toDouble(), 10.0);

        // Moved once; later writes save over the new file.
        ASSERT_TRUE(store.setValue(QStringLiteral("staleHours"), 12.0));
        // The saved file and the one copy; a second move would make three.
        EXPECT_EQ(QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files).size(), 2);
        // The flag describes what was found at loading, so a good save does not clear it.
        EXPECT_TRUE(store.fileWasUnreadable()) << "for the whole session";

        const auto lines = log.from(Log::persistence());
        // Compares the complete message, which must say that the file was moved while showing the
        // path as <private>.
        const bool toldWhere = std::any_of(lines.cbegin(), lines.cend(), [](const LogLine& line) {
            return line.message == QStringLiteral("Preferencias ilegibles apartadas en <private>");
        });
        EXPECT_TRUE(toldWhere);
        for (const auto& line : lines)
            EXPECT_FALSE(line.message.contains(dir.path())) << "the path is private";
    }
}

TEST_F(PreferenceStoreTest, AnEarlierCopyFromTheSameSecondIsNeverReplaced)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Takes four names, from one second before now to two after, so the store meets a used name
    // even if the clock ticks during the test.
    for (int second = -1; second <= 2; ++second)
        writeFile(PreferenceStore::unreadableCopyPath(path(), now.addSecs(second)), "earlier");
    writeFile(path(), "not a property list");
    PreferenceStore store(path());
    ASSERT_TRUE(store.setValue(QStringLiteral("a"), 1));
    const QStringList files = QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files);
    // Four earlier copies, the file just moved aside and the newly saved one.
    EXPECT_EQ(files.size(), 6);
    int earlier = 0, moved = 0;
    for (const QString& file : files) {
        const QByteArray bytes = contents(QFileInfo(path()).absolutePath() + QLatin1Char('/') + file);
        // Each comparison adds 1 when true, which counts files by content whatever names they were
        // given.
        earlier += bytes == "earlier";
        moved += bytes == "not a property list";
    }
    EXPECT_EQ(earlier, 4);
    EXPECT_EQ(moved, 1);
}

TEST_F(PreferenceStoreTest, AFileThatCannotBeMovedAsideIsNotOverwritten)
{
    // Every name a copy could take is already taken.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Five seconds with one plain name and 100 numbered ones each make 505 files, enough to cover
    // a slow run.
    for (int second = -1; second <= 3; ++second) {
        const QString stamped = PreferenceStore::unreadableCopyPath(path(), now.addSecs(second));
        writeFile(stamped, "earlier");
        for (int number = 1; number <= 100; ++number)
            writeFile(stamped + QLatin1Char('-') + QString::number(number), "earlier");
    }
    writeFile(path(), "not a property list");
    LogCapture log;
    PreferenceStore store(path());
    // With no free name left the save is given up, because writing would destroy the only copy of
    // the old file.
    EXPECT_FALSE(store.setValue(QStringLiteral("a"), 1));
    EXPECT_EQ(contents(path()), "not a property list");
    // The new value still applies in memory although it was not saved.
    EXPECT_EQ(store.object(QStringLiteral("a"))->toLongLong(), 1);
    EXPECT_EQ(
        log.count(Log::persistence().category(),
                  QStringLiteral("No se pudieron apartar las preferencias ilegibles de <private>; no se guardan")),
        1);
}

TEST_F(PreferenceStoreTest, AMissingOrReadableFileIsNotMovedAside)
{
    PreferenceStore fresh(path());
    EXPECT_FALSE(fresh.fileWasUnreadable());
    ASSERT_TRUE(fresh.setValue(QStringLiteral("a"), 1));
    // Opens the file the first store wrote, which is readable and so is simply overwritten by the
    // next save.
    PreferenceStore existing(path());
    EXPECT_FALSE(existing.fileWasUnreadable());
    ASSERT_TRUE(existing.setValue(QStringLiteral("b"), 2));
    EXPECT_EQ(QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files),
              QStringList{QStringLiteral("org.example.plist")});
}

TEST_F(PreferenceStoreTest, HostileFilesStartEmpty)
{
    // Property lists built to strain a parser; the load has to come back with no keys each time.
    for (const QByteArray& bytes : {PropertyListSamples::deepXml(500'000), PropertyListSamples::expandingBinary(48),
                                    PropertyListSamples::cyclicBinary()}) {
        writeFile(path(), bytes);
        EXPECT_TRUE(PreferenceStore(path()).keys().isEmpty());
    }
    // A folder under the file's name is no file.
    QDir().mkpath(dir.filePath(QStringLiteral("folder.plist")));
    EXPECT_FALSE(PreferenceStore::readPropertyList(dir.filePath(QStringLiteral("folder.plist"))));
}

TEST_F(PreferenceStoreTest, UnstorableValuesChangeNothing)
{
    PreferenceStore store(path());
    ASSERT_TRUE(store.setValue(QStringLiteral("kept"), 1));
    const QByteArray before = contents(path());
    // QPoint has no property list form, so the value is refused before anything changes.
    EXPECT_FALSE(store.setValue(QStringLiteral("point"), QPoint(1, 2)));
    // Here the value is fine but the key is a single null character, which is refused as well.
    EXPECT_FALSE(store.setValue(QString(QChar(0)), 1));
    // A batch is all or nothing: one bad value also keeps the good one out.
    EXPECT_FALSE(store.setValues({{QStringLiteral("good"), 1}, {QStringLiteral("bad"), QPoint()}}));
    EXPECT_EQ(store.keys(), QStringList{QStringLiteral("kept")});
    EXPECT_EQ(contents(path()), before);

    EXPECT_TRUE(store.setValues({{QStringLiteral("a"), 1}, {QStringLiteral("b"), true}}));
    // The key kept from before plus the two of the accepted batch.
    EXPECT_EQ(PreferenceStore(path()).keys().size(), 3);
}

TEST_F(PreferenceStoreTest, AFailedSaveIsReportedAndKeepsTheValueInMemory)
{
    // The folder the file belongs in is a regular file, so nothing can be written.
    writeFile(dir.filePath(QStringLiteral("blocked")), "file");
    PreferenceStore store(dir.filePath(QStringLiteral("blocked/prefs.plist")));
    EXPECT_FALSE(store.setValue(QStringLiteral("a"), 1));
    EXPECT_EQ(store.object(QStringLiteral("a"))->toLongLong(), 1);
    // The path runs through a regular file, so the system reports ENOTDIR and not a missing file.
    EXPECT_EQ(store.saveFailure(), std::optional(ENOTDIR));
}

TEST_F(PreferenceStoreTest, AFailedSaveIsKeptUntilASaveSucceedsAndThatSaveKeepsEveryValue)
{
    PreferenceStore store(path());
    EXPECT_EQ(store.saveFailure(), std::nullopt);
    ASSERT_TRUE(store.setValue(QStringLiteral("a"), 1));
    // QTemporaryDir creates its folder for the owner alone. The loop below opens each level from
    // here up to it with 0755, so that another user can pass through.
    const QString folder = QFileInfo(path()).absolutePath();
    // The file's folder read-only; as root, only while the test acts as nobody.
    for (QString at = folder; at.startsWith(dir.path()); at = QFileInfo(at).absolutePath())
        ASSERT_EQ(::chmod(QFile::encodeName(at).constData(), 0755), 0);
    // Mode 0555 allows entering and listing but not creating files. That is enough to block a
    // save, which needs a temporary file in this folder.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    {
        const UnprivilegedFileAccess unprivileged;
        // Root ignores permission bits, so unless the access was really dropped the save would
        // succeed and the test would prove nothing.
        ASSERT_TRUE(UnprivilegedFileAccess::inEffect() || ::geteuid() != 0);
        EXPECT_FALSE(store.setValue(QStringLiteral("b"), 2));
        EXPECT_EQ(store.saveFailure(), std::optional(EACCES));
        // No save is needed to remove what is not there: the failure stands.
        EXPECT_TRUE(store.remove(QStringLiteral("absent")));
        EXPECT_EQ(store.saveFailure(), std::optional(EACCES));
    }
    // The file still holds the last good save; b exists only in memory at this point.
    EXPECT_EQ(PreferenceStore(path()).keys(), QStringList{QStringLiteral("a")});

    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    // A save writes every value in memory, so storing c also brings the earlier b to disk and
    // clears the failure.
    EXPECT_TRUE(store.setValue(QStringLiteral("c"), 3));
    EXPECT_EQ(store.saveFailure(), std::nullopt);
    EXPECT_EQ(PreferenceStore(path()).keys(), (QStringList{"a", "b", "c"}));
}

TEST_F(PreferenceStoreTest, BooleanReading)
{
    PreferenceStore store(path());
    // Numbers are true unless zero, so 2, -1 and 0.5 all count. Strings are true for yes, true and
    // 1, with case ignored as YES and yes show, which makes the string "2" false although the
    // number 2 is true. Lists and byte arrays are false whatever they hold.
    const std::vector<std::pair<QVariant, bool>> cases = {
        {true, true},
        {false, false},
        {qint64(0), false},
        {qint64(2), true},
        {qint64(-1), true},
        {0.0, false},
        {0.5, true},
        {QStringLiteral("YES"), true},
        {QStringLiteral("yes"), true},
        {QStringLiteral("TRUE"), true},
        {QStringLiteral("1"), true},
        {QStringLiteral("NO"), false},
        {QStringLiteral("2"), false},
        {QStringLiteral(""), false},
        {QVariantList{true}, false},
        {QByteArray("1"), false},
    };
    for (const auto& [value, expected] : cases) {
        // Reuses one key, so each value replaces the last, even when the type changes.
        ASSERT_TRUE(store.setValue(QStringLiteral("k"), value));
        EXPECT_EQ(store.boolValue(QStringLiteral("k")), expected) << value.toString().toStdString();
    }
    // An absent key reads as false, just like a stored false; object() is what tells them apart.
    EXPECT_FALSE(store.boolValue(QStringLiteral("absent")));
}

TEST(PreferenceStorePath, FollowsXdgConfigHomeElseTheHomeFolder)
{
    // Fixed for the whole test, so the fallback path does not depend on who runs it.
    const ScopedEnvironment homeScope("HOME", "/home/someone");
    {
        const ScopedEnvironment scope("XDG_CONFIG_HOME", "/tmp/config");
        EXPECT_EQ(PreferenceStore::standardPath(QStringLiteral("org.ohmcrest.Ohmcrest")),
                  QStringLiteral("/tmp/config/Ohmcrest/org.ohmcrest.Ohmcrest.plist"));
    }
    {
        // A relative value is ignored, as the XDG rules ask, and the result is the same as with
        // the variable unset.
        const ScopedEnvironment scope("XDG_CONFIG_HOME", "relative/config");
        EXPECT_EQ(PreferenceStore::standardPath(QStringLiteral("org.ohmcrest.Ohmcrest")),
                  QStringLiteral("/home/someone/.config/Ohmcrest/org.ohmcrest.Ohmcrest.plist"));
    }
    {
        // With nullopt the variable is removed, so the path falls back to .config under HOME.
        const ScopedEnvironment scope("XDG_CONFIG_HOME", std::nullopt);
        EXPECT_EQ(PreferenceStore::standardPath(QStringLiteral("x")),
                  QStringLiteral("/home/someone/.config/Ohmcrest/x.plist"));
    }
}
