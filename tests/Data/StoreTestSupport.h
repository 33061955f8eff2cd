#pragma once

#include "Data/SampleRecord.h"
#include "Data/StoreContainer.h"
#include "Data/StoreContext.h"
#include "Domain/Models/PowerSample.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <variant>

// A store file in a fresh temporary folder, and a second plain connection to
// it for looking at (or tampering with) what was really written.
class StoreFileTest : public ::testing::Test {
protected:
    QString storePath() const { return m_dir.filePath(QStringLiteral("Ohmcrest/Ohmcrest.store")); }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    std::unique_ptr<StoreContainer> open() { return StoreContainer::open(storePath()); }

    SQLite::Database rawConnection() const
    {
        return SQLite::Database(storePath().toStdString(), SQLite::OPEN_READWRITE);
    }
    long long countRows(const char* table) const
    {
        auto db = rawConnection();
        return db.execAndGet(std::string("SELECT count(*) FROM ") + table).getInt64();
    }

    static QByteArray fileDigest(const QString& filePath)
    {
        QFile file(filePath);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }

    QTemporaryDir m_dir;
};

// The store file kept open through the test; reopen() closes it and opens it
// again, so that what follows reads only what was written.
class OpenStoreFileTest : public StoreFileTest {
protected:
    void SetUp() override { m_container = open(); }
    StoreContext& context() { return m_container->mainContext(); }
    void reopen()
    {
        m_container.reset();
        m_container = open();
    }

    std::unique_ptr<StoreContainer> m_container;
};

// Opens the store at `path`, lets `fill` add records to its context, saves
// and closes it.
inline void buildStore(const QString& path, const std::function<void(StoreContext&)>& fill)
{
    auto container = StoreContainer::open(path);
    fill(container->mainContext());
    container->mainContext().save();
}

// What another program may leave where the store keeps a number: any double
// (SQLite keeps NaN as NULL) or a text that is no number.
using StoredNumber = std::variant<double, std::string>;

// Writes `number` into `column` of the rows of `table` that `where` picks (all
// by default), as another program would.
inline void writeStoredNumber(SQLite::Database& db, const std::string& table, const std::string& column,
                              const StoredNumber& number, const std::string& where = "1")
{
    SQLite::Statement update(db, "UPDATE " + table + " SET " + column + " = ? WHERE " + where);
    std::visit([&](const auto& value) { update.bind(1, value); }, number);
    update.exec();
}

inline PowerSample makeSample(qint64 msecs, const QString& key, double input = 10.0)
{
    PowerSample sample;
    sample.timestamp = timestampFromMSecs(msecs);
    sample.deviceKey = key;
    sample.deviceName = QStringLiteral("Dispositivo ") + key;
    sample.inputPower = input;
    sample.inputPowerSource = DataSource::measured;
    sample.batteryLevel = 50.0;
    sample.batteryLevelSource = DataSource::manual;
    sample.chargingState = ChargingState::charging;
    return sample;
}

// Copies a store of this schema to `destination` as a killed process leaves
// it: `change` is written to the log only, and "-wal" and "-shm" are taken
// while the writing connection is still open.
inline void writeStoreWithLiveLog(const QString& scratchFolder, const QString& destination,
                                  const std::function<void(SQLite::Database&)>& change)
{
    const QString source = scratchFolder + QStringLiteral("/live.store");
    {
        auto container = StoreContainer::open(source);
        for (int i = 0; i < 100; ++i)
            container->mainContext().insert(
                std::make_shared<SampleRecord>(makeSample(i * 1000, QStringLiteral("mac.internal"))));
        container->mainContext().save();
    }
    SQLite::Database writer(source.toStdString(), SQLite::OPEN_READWRITE);
    writer.exec("PRAGMA wal_autocheckpoint = 0");
    change(writer);
    QDir().mkpath(QFileInfo(destination).absolutePath());
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const QString from = source + QLatin1String(suffix);
        ASSERT_TRUE(QFileInfo::exists(from)) << suffix;
        ASSERT_TRUE(QFile::copy(from, destination + QLatin1String(suffix))) << suffix;
    }
}
