#include "Data/HistoryRepository.h"

#include "Data/SampleRecord.h"
#include "Data/StoreContext.h"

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
