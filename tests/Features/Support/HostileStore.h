#pragma once

#include "Data/StoreContainer.h"
#include "Data/StoreContext.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <variant>

// A store file in a temporary folder that another program (or an old
// version) has written to: records are made through the store, then numbers
// are put into their columns by hand.
class HostileStore {
public:
    // Any double (SQLite keeps NaN as NULL) or a text that is no number.
    using Number = std::variant<double, std::string>;

    QString path() const { return m_dir.filePath(QStringLiteral("Ohmcrest/Ohmcrest.store")); }

    // Opens the store, lets `fill` add records to its context, saves and closes it.
    void build(const std::function<void(StoreContext&)>& fill) const
    {
        auto container = StoreContainer::open(path());
        fill(container->mainContext());
        container->mainContext().save();
    }

    // Writes `number` into `column` of the rows of `table` that `where` picks (all by default).
    void tamper(const std::string& table, const std::string& column, const Number& number,
                const std::string& where = "1") const
    {
        SQLite::Database db(path().toStdString(), SQLite::OPEN_READWRITE);
        SQLite::Statement update(db, "UPDATE " + table + " SET " + column + " = ? WHERE " + where);
        std::visit([&](const auto& value) { update.bind(1, value); }, number);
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
