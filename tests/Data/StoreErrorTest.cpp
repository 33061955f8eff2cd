#include "Data/StoreError.h"

#include "Data/HistoryRepository.h"
#include "StoreTestSupport.h"
#include "Support/SavedSamples.h"
#include "Support/StoreDamage.h"

#include <sqlite3.h>

namespace {

class StoreErrorTest : public StoreFileTest {
protected:
    // The error SQLite raises on opening `file` to read, as the history's reader opens it.
    static StoreError openingError(const QString& file)
    {
        try {
            SQLite::Database db(QFile::encodeName(file).toStdString(), SQLite::OPEN_READONLY);
        } catch (const SQLite::Exception& error) {
            return StoreError::opening(error, file);
        }
        return StoreError(QStringLiteral("<opened>"));
    }
};

}  // namespace

TEST_F(StoreErrorTest, AReadOfADamagedStoreCarriesItsCodeAndNamesTheDamage)
{
    {
        auto container = open();
        saveSamples(container->mainContext(), {makeSample(1000, QStringLiteral("mac.internal"))});
    }
    ASSERT_TRUE(damagePagesAfterTheFirst(storePath()));
    StoreContext context(
        std::make_unique<SQLite::Database>(QFile::encodeName(storePath()).toStdString(), SQLite::OPEN_READONLY));
    try {
        HistoryRepository(context).samples({timestampFromMSecs(0), timestampFromMSecs(10'000)}, std::nullopt);
        FAIL() << "the damaged store was read";
    } catch (const StoreError& error) {
        ASSERT_TRUE(error.resultCode().has_value());
        const int primary = *error.resultCode() & 0xff;
        EXPECT_TRUE(primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) << *error.resultCode();
        EXPECT_EQ(error.text().toStdString(), "el almacén de datos está dañado");
    }
}

TEST_F(StoreErrorTest, AStoreThatCannotBeOpenedIsExplainedByTheFileSystem)
{
    const StoreError missing = openingError(path(QStringLiteral("gone/Ohmcrest.store")));
    ASSERT_TRUE(missing.resultCode().has_value());
    EXPECT_EQ(*missing.resultCode() & 0xff, SQLITE_CANTOPEN);
    EXPECT_EQ(missing.text().toStdString(), "la carpeta o el archivo no existe");

    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("folder.store"))));
    EXPECT_EQ(openingError(path(QStringLiteral("folder.store"))).text().toStdString(), "es una carpeta, no un archivo");
}
