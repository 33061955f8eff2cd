/*
 * Connects one callback to two store signals; as `receiver` is the connections' context object,
 * its destruction ends both.
 */
#include "Data/ReadRetry.h"

#include "Data/StoreContext.h"

void onReadRetry(StoreContext& context, RecordType type, QObject* receiver, std::function<void()> retry)
{
    QObject::connect(&context, &StoreContext::readable, receiver, [type, retry](RecordType readType) {
        if (readType == type)
            retry();
    });
    QObject::connect(&context, &StoreContext::readRetryDue, receiver, retry);
}
