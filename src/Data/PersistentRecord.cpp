/*
 * Reports each assignment to the record's context, before and after, unless there is none or the
 * record is deleted.
 */
#include "Data/PersistentRecord.h"

#include "Data/StoreContext.h"

void PersistentRecord::willChange()
{
    if (m_context && !m_deleted)
        m_context->recordWillChange(*this);
}

void PersistentRecord::didChange()
{
    if (m_context && !m_deleted)
        m_context->recordDidChange(*this);
}

StoreContext* PersistentRecord::context() const { return m_context.data(); }
