/*
 * Pairs each row's persistent index with its accessibility id and goes through QAccessible to
 * reach the interface, so no raw pointer is kept.
 */
#include "Features/Common/PaintedRowCache.h"

PaintedRowCache::PaintedRowCache(Make make) : m_make(std::move(make)) {}

PaintedRowCache::~PaintedRowCache()
{
    for (const auto& [index, id] : std::as_const(m_rows))
        QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface* PaintedRowCache::row(const QModelIndex& index)
{
    // Removed rows are dropped on the way to the match. A hit ends the pass, so removed rows after
    // it stay until a later call.
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (!it->first.isValid()) {
            QAccessible::deleteAccessibleInterface(it->second);
            it = m_rows.erase(it);
        } else if (it->first == index) {
            return QAccessible::accessibleInterface(it->second);
        } else {
            ++it;
        }
    }
    // Once registered, QAccessible's own cache owns the interface.
    QAccessibleInterface* made = m_make(index).release();
    m_rows.append({QPersistentModelIndex(index), QAccessible::registerAccessibleInterface(made)});
    return made;
}

QModelIndex PaintedRowCache::indexOf(const QAccessibleInterface* row) const
{
    for (const auto& [index, id] : m_rows) {
        if (QAccessible::accessibleInterface(id) == row)
            return index;
    }
    return {};
}
