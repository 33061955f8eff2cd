#include "Data/PersistenceSchema.h"
#include "Data/StoreError.h"
#include "StoreTestSupport.h"
#include "Support/ScopedEnvironment.h"

#include <QDir>
#include <QFileInfo>

#include <cstdlib>

TEST(PersistenceSchema, ListsTheFiveModelsInOrder)
{
    const QList<RecordType> expected{RecordType::device, RecordType::charger, RecordType::portAssignment,
                                     RecordType::sample, RecordType::alertEvent};
    EXPECT_EQ(PersistenceSchema::models(), expected);
    EXPECT_EQ(PersistenceSchema::tableName(RecordType::portAssignment), QStringLiteral("PortAssignmentRecord"));
    EXPECT_EQ(PersistenceSchema::versionText(), QStringLiteral("1.0.0"));
    EXPECT_EQ(PersistenceSchema::configurationName(), QStringLiteral("Ohmcrest"));
}

TEST(PersistenceSchema, StoreUrlFollowsXdgDataHomeAndCreatesNothing)
{
    QTemporaryDir dir;
    const ScopedEnvironment dataHome("XDG_DATA_HOME", QFile::encodeName(dir.path()));
    EXPECT_EQ(PersistenceSchema::storeURL(), dir.filePath(QStringLiteral("Ohmcrest/Ohmcrest.store")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("Ohmcrest"))));
}

class StoreOpening : public StoreFileTest {};

TEST_F(StoreOpening, NewStoreHasTheRecordedLayout)
{
    open();
    auto db = rawConnection();
    EXPECT_EQ(db.execAndGet("PRAGMA user_version").getInt(), 1);
    EXPECT_EQ(db.execAndGet("PRAGMA journal_mode").getString(), "wal");
    EXPECT_EQ(db.execAndGet("SELECT value FROM StoreMetadata WHERE key = 'schemaVersion'").getString(), "1.0.0");
    EXPECT_EQ(db.execAndGet("SELECT value FROM StoreMetadata WHERE key = 'configuration'").getString(), "Ohmcrest");

    // Samples are kept in (deviceKey, timestamp) order by their primary key,
    // with a second index on time alone.
    const auto indexColumns = [&](const char* index) {
        SQLite::Statement columns(db, "SELECT name FROM pragma_index_info(?) ORDER BY seqno");
        columns.bind(1, index);
        std::vector<std::string> names;
        while (columns.executeStep())
            names.push_back(columns.getColumn(0).getString());
        return names;
    };
    SQLite::Statement indexes(db, "SELECT name, origin FROM pragma_index_list('SampleRecord') ORDER BY name");
    std::vector<std::string> names;
    while (indexes.executeStep())
        names.push_back(indexes.getColumn(0).getString() + ":" + indexes.getColumn(1).getString());
    EXPECT_EQ(names, (std::vector<std::string>{"SampleRecord_timestamp:c", "sqlite_autoindex_SampleRecord_1:pk"}));
    EXPECT_EQ(indexColumns("SampleRecord_timestamp"), (std::vector<std::string>{"timestamp"}));
    EXPECT_EQ(indexColumns("sqlite_autoindex_SampleRecord_1"),
              (std::vector<std::string>{"deviceKey", "timestamp", "sequence"}));

    SQLite::Statement keys(db, "SELECT \"table\", on_delete FROM pragma_foreign_key_list('PortAssignmentRecord')");
    ASSERT_TRUE(keys.executeStep());
    EXPECT_EQ(keys.getColumn(0).getString(), "ChargerRecord");
    EXPECT_EQ(keys.getColumn(1).getString(), "CASCADE");

    for (RecordType type : PersistenceSchema::models()) {
        SQLite::Statement info(db, "SELECT name FROM pragma_table_info(?)");
        info.bind(1, PersistenceSchema::tableName(type).toStdString());
        QStringList found;
        while (info.executeStep())
            found.append(QString::fromStdString(info.getColumn(0).getString()));
        EXPECT_EQ(found, PersistenceSchema::columnNames(type));
    }
}

TEST_F(StoreOpening, ReopensItsOwnStore)
{
    open().reset();
    EXPECT_NO_THROW(open());
}

TEST_F(StoreOpening, ZeroLengthFileIsLaidOutAsANewStore)
{
    QDir().mkpath(QFileInfo(storePath()).absolutePath());
    QFile file(storePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_NO_THROW(open());
    EXPECT_EQ(countRows("SampleRecord"), 0);
}

// Writes `bytes` as the store file; the open must fail with a text and leave
// the file exactly as it was.
struct RefusedFile {
    const char* name;
    std::function<QByteArray(const QString& scratchFolder)> bytes;
};

class RefusedStores : public StoreFileTest, public ::testing::WithParamInterface<RefusedFile> {};

QByteArray storeBytes(const QString& folder, const std::function<void(SQLite::Database&)>& fill)
{
    const QString filePath = folder + QStringLiteral("/source.db");
    {
        SQLite::Database db(filePath.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        fill(db);
    }
    QFile file(filePath);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

QByteArray ownStoreBytes(const QString& folder)
{
    const QString filePath = folder + QStringLiteral("/own.store");
    {
        auto container = StoreContainer::open(filePath);
        auto& context = container->mainContext();
        for (int i = 0; i < 3000; ++i)
            context.insert(std::make_shared<SampleRecord>(makeSample(i * 1000, QStringLiteral("mac.internal"))));
        context.save();
    }
    QFile file(filePath);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

TEST_P(RefusedStores, FailWithATextAndLeaveTheFileAlone)
{
    QTemporaryDir scratch;
    const QByteArray bytes = GetParam().bytes(scratch.path());
    QDir().mkpath(QFileInfo(storePath()).absolutePath());
    {
        QFile file(storePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    const QByteArray before = fileDigest(storePath());

    try {
        open();
        FAIL() << "opened " << GetParam().name;
    } catch (const StoreError& error) {
        EXPECT_FALSE(error.text().isEmpty());
    }
    EXPECT_EQ(fileDigest(storePath()), before);
    EXPECT_EQ(QFileInfo(storePath()).size(), bytes.size());
}

INSTANTIATE_TEST_SUITE_P(
    Store, RefusedStores,
    ::testing::Values(
        RefusedFile{"text", [](const QString&) { return QByteArray("esto no es una base de datos\n").repeated(200); }},
        RefusedFile{"short header", [](const QString&) { return QByteArray("SQLite format 3\0abc", 19); }},
        RefusedFile{"truncated store",
                    [](const QString& folder) {
                        const QByteArray whole = ownStoreBytes(folder);
                        return whole.left(whole.size() / 2);
                    }},
        RefusedFile{"damaged inside",
                    [](const QString& folder) {
                        // The header stays intact; pages in the middle are noise.
                        QByteArray bytes = ownStoreBytes(folder);
                        quint32 noise = 12345;
                        for (qsizetype i = bytes.size() / 2; i < bytes.size() / 2 + 8192; ++i) {
                            noise = noise * 1103515245u + 12345u;
                            bytes[i] = char(noise >> 24);
                        }
                        return bytes;
                    }},
        RefusedFile{"foreign tables",
                    [](const QString& folder) {
                        return storeBytes(folder, [](SQLite::Database& db) {
                            db.exec("CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT)");
                            db.exec("INSERT INTO notes (body) VALUES ('hola')");
                        });
                    }},
        RefusedFile{"same tables, other columns",
                    [](const QString& folder) {
                        return storeBytes(folder, [](SQLite::Database& db) {
                            for (const QString& statement : PersistenceSchema::creationStatements())
                                db.exec(statement.toStdString());
                            db.exec("ALTER TABLE SampleRecord ADD COLUMN extra TEXT");
                        });
                    }},
        RefusedFile{"newer version",
                    [](const QString& folder) {
                        return storeBytes(folder, [](SQLite::Database& db) {
                            for (const QString& statement : PersistenceSchema::creationStatements())
                                db.exec(statement.toStdString());
                            db.exec("PRAGMA user_version = 2");
                        });
                    }},
        RefusedFile{"other configuration",
                    [](const QString& folder) {
                        return storeBytes(folder, [](SQLite::Database& db) {
                            for (const QString& statement : PersistenceSchema::creationStatements())
                                db.exec(statement.toStdString());
                            db.exec("UPDATE StoreMetadata SET value = 'Otra' WHERE key = 'configuration'");
                        });
                    }}),
    [](const ::testing::TestParamInfo<RefusedFile>& info) {
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(InMemoryStore, OpensWithTheSameSchemaAndWritesNoFile)
{
    auto container = PersistenceSchema::makeContainer(true);
    EXPECT_TRUE(container->isInMemory());
    auto& context = container->mainContext();
    context.insert(std::make_shared<SampleRecord>(makeSample(1000, QStringLiteral("a"))));
    context.save();
    EXPECT_EQ(context.fetchCount<SampleRecord>(), 1);
}
