#pragma once

#include "Data/HistoryRepository.h"
#include "Data/StoreContext.h"

#include <QList>

// Puts samples in the store as the recorder does: added and saved as one
// change, which throws StoreError when the store refuses it.
inline void saveSamples(StoreContext& context, const QList<PowerSample>& samples)
{
    context.saveChange([&] { HistoryRepository(context).insert(samples); });
}
