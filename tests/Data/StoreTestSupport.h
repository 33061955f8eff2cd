#pragma once

#include "Data/StoreContainer.h"
#include "Data/SampleRecord.h"
#include "Data/StoreContext.h"
#include "Domain/Models/PowerSample.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
