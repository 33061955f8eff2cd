#pragma once

#include <QPointer>
#include <QtGlobal>

#include <any>
#include <memory>
#include <utility>

class StoreContext;

// The five kinds of stored record, in the order the schema lists them.
enum class RecordType { device, charger, portAssignment, sample, alertEvent };

// Opens the constructors that adopt values read back from the store to the
// store context's own parts; everyone else creates records with the
// initializers.
class StoreAccess {
    friend class StoreQueries;
    friend class UnitOfWork;
    StoreAccess() = default;
};

// Common part of every stored record. A record belongs to at most one
// context: the one it was inserted into or read from. Records are only ever
// handled as shared pointers; the context hands out one object per stored row
// while that object lives, so two pointers denote the same stored record
// exactly when they are equal.
class PersistentRecord : public std::enable_shared_from_this<PersistentRecord> {
public:
    PersistentRecord(const PersistentRecord&) = delete;
    PersistentRecord& operator=(const PersistentRecord&) = delete;
    virtual ~PersistentRecord() = default;

    virtual RecordType recordType() const = 0;

    // The context the record was inserted into or read from; null before
    // insertion and after the context is gone.
    StoreContext* context() const;
    // True once a save has written the record, or when it was read back.
    bool isStored() const { return m_stored; }
    // The record's row in its table (not for samples, which are kept in
    // device and time order instead); 0 until the save that first writes it.
    qint64 rowID() const { return m_rowID; }
    bool isDeleted() const { return m_deleted; }

protected:
    PersistentRecord() = default;

    // Every setter assigns through here, also for an equal value: the
    // context keeps what the field held, so a change the store refuses can
    // be undone, and then tells its observers to re-read.
    template <typename T, typename V>
    void assign(T& field, V&& value)
    {
        willChange();
        field = std::forward<V>(value);
        didChange();
    }

private:
    // The context's parts keep the bookkeeping below.
    friend class ChangeJournal;
    friend class StoreContext;
    friend class StoreQueries;
    friend class UnitOfWork;

    void willChange();
    void didChange();
    // A copy of the stored values, and putting one back: how a change is undone.
    virtual std::any valuesCopy() const = 0;
    virtual void restoreValues(const std::any& values) = 0;

    QPointer<StoreContext> m_context;
    qint64 m_rowID = 0;
    bool m_stored = false;
    bool m_deleted = false;
};
