#pragma once

#include <QString>

#include <memory>

class StoreContext;

// An open store and its one main context. Opening never overwrites, repairs
// or deletes an existing file: a file that is not a store of this schema, a
// damaged one and one this process cannot write are refused with a
// StoreError and left as they were, companions included.
class StoreContainer {
public:
    // Opens the store file at `filePath`, creating it (and its folder) when
    // missing. The file is kept in WAL mode, so its companions are "-wal"
    // and "-shm".
    static std::unique_ptr<StoreContainer> open(const QString& filePath);
    static std::unique_ptr<StoreContainer> openInMemory();
    // The checks of open() on an existing store file, made without changing
    // the file or its companions: the header, the schema, and SQLite's
    // integrity check bounded in time. Throws StoreError.
    static void examine(const QString& filePath);

    ~StoreContainer();
    StoreContainer(const StoreContainer&) = delete;
    StoreContainer& operator=(const StoreContainer&) = delete;

    const QString& filePath() const { return m_filePath; }  // empty in memory
    bool isInMemory() const { return m_filePath.isEmpty(); }
    // The context of the monitoring service, the history repository and every
    // screen; main thread only.
    StoreContext& mainContext() const { return *m_context; }

private:
    StoreContainer(QString filePath, std::unique_ptr<StoreContext> context);

    QString m_filePath;
    std::unique_ptr<StoreContext> m_context;
};
