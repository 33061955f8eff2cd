#pragma once

#include "Features/Common/PaintedRowAccessible.h"

#include <QAccessible>
#include <QList>
#include <QPersistentModelIndex>

#include <functional>
#include <memory>
#include <utility>

// The interfaces of an item view's painted rows: one per row for as long as
// the row lives, so that a screen reader holding it keeps reading the same
// row. A row removed from the model loses its interface the next time one is
// asked for; the rest go with the cache.
class PaintedRowCache {
public:
    using Make = std::function<std::unique_ptr<PaintedRowAccessible>(const QModelIndex&)>;

    explicit PaintedRowCache(Make make);
    ~PaintedRowCache();
    PaintedRowCache(const PaintedRowCache&) = delete;
    PaintedRowCache& operator=(const PaintedRowCache&) = delete;

    // The row's interface, made on first asking.
    QAccessibleInterface* row(const QModelIndex& index);
    // The row `row` reads, or an invalid index when it reads none of this cache's rows.
    QModelIndex indexOf(const QAccessibleInterface* row) const;

private:
    Make m_make;
    QList<std::pair<QPersistentModelIndex, QAccessible::Id>> m_rows;
};
