#include "Data/HistoryRepository.h"

#include "Data/SampleRecord.h"
#include "Data/StoreContext.h"

#include <algorithm>
#include <chrono>

QList<PowerSample> HistoryRepository::samples(const TimeRange& range, const std::optional<QString>& deviceKey,
                                              SampleOrder order, SampleValues values) const
{
    return m_context->fetchSampleValues(
        {SamplePredicate::inRange(range, deviceKey), order == SampleOrder::byTime, values});
}

void HistoryRepository::insert(const QList<PowerSample>& samples) const
{
    for (const auto& sample : samples)
        m_context->insert(std::make_shared<SampleRecord>(sample));
}

void HistoryRepository::purge(Timestamp cutoff) const
{
    m_context->saveChange([this, cutoff] { m_context->deleteAll<SampleRecord>(SamplePredicate::olderThan(cutoff)); });
}

bool HistoryRepository::purgeOldest(Timestamp cutoff, qsizetype limit) const
{
    const auto last = m_context->storedSampleTime(SamplePredicate::olderThan(cutoff),
                                                  std::max<qsizetype>(limit, 1) - 1);
    // Just after the last of them, so at least one goes even when more than
    // `limit` share one time; the whole rest when fewer are left.
    const Timestamp end = last ? std::min(cutoff, *last + std::chrono::milliseconds(1)) : cutoff;
    purge(end);
    return end < cutoff;
}
