#pragma once

#include "Data/StoreContainer.h"
#include "Data/StoreContext.h"
#include "Data/StoreTestSupport.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QByteArray>
#include <QTemporaryDir>

#include <functional>
#include <limits>
#include <memory>
#include <string>

// A store file in a temporary folder that another program (or an old
// version) has written to: records are made through the store, then numbers
// are put into their columns by hand.
class HostileStore {
public:
    using Number = StoredNumber;

    QString path() const { return m_dir.filePath(QStringLiteral("Ohmcrest/Ohmcrest.store")); }

    // Opens the store, lets `fill` add records to its context, saves and closes it.
    void build(const std::function<void(StoreContext&)>& fill) const { buildStore(path(), fill); }

    // Writes `number` into `column` of the rows of `table` that `where` picks (all by default).
    void tamper(const std::string& table, const std::string& column, const Number& number,
                const std::string& where = "1") const
    {
        SQLite::Database db(path().toStdString(), SQLite::OPEN_READWRITE);
        writeStoredNumber(db, table, column, number, where);
    }

    // Writes `bytes` as a blob into `column` of the rows of `table` that `where` picks.
    void tamperBytes(const std::string& table, const std::string& column, const QByteArray& bytes,
                     const std::string& where = "1") const
    {
        SQLite::Database db(path().toStdString(), SQLite::OPEN_READWRITE);
        SQLite::Statement update(db, "UPDATE " + table + " SET " + column + " = ? WHERE " + where);
        update.bind(1, bytes.constData(), int(bytes.size()));
        update.exec();
    }

    std::unique_ptr<StoreContainer> open() const { return StoreContainer::open(path()); }

private:
    QTemporaryDir m_dir;
};

// The numbers of the screens' tables: what other programs can leave where a
// figure is expected, each named by what it is.
namespace HostileNumbers {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

}  // namespace HostileNumbers
