#pragma once

#include "Data/PersistentRecord.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class StoreContainer;

// The layout of the local store and where it lies. The store is one SQLite
// file: one table per record type named after the record, one column per
// stored property named after the property, the schema version recorded in
// the file itself.
namespace PersistenceSchema {

inline constexpr int versionMajor = 1;
inline constexpr int versionMinor = 0;
inline constexpr int versionPatch = 0;
QString versionText();        // "1.0.0"
QString configurationName();  // "Ohmcrest"

// The five record types, in schema order.
const QList<RecordType>& models();
QString tableName(RecordType type);
// Stored columns in declaration order (relationships to many have none;
// samples end with `sequence`, which only keeps their key unique).
QStringList columnNames(RecordType type);
// Statements that lay out an empty store, in order.
QStringList creationStatements();

// $XDG_DATA_HOME/Ohmcrest/Ohmcrest.store (default ~/.local/share). Computed
// only; nothing is opened or created.
QString storeURL();

// Opens (creating when missing) the store at storeURL(), or an in-memory
// store. Throws StoreError with a text the caller can show.
std::unique_ptr<StoreContainer> makeContainer(bool inMemory);

}  // namespace PersistenceSchema
