/*
 * Joins lists already in memory and reads nothing itself. The record merges put stored entries
 * before unsaved ones wherever time does not decide, and runs() does the same for earlier lists
 * before later ones.
 */
#include "Data/PendingMerge.h"

#include "Data/AlertEventRecord.h"
#include "Data/SampleRecord.h"

#include <algorithm>
#include <iterator>
#include <tuple>

namespace PendingMerge {

QList<std::shared_ptr<AlertEventRecord>> alertEvents(const QList<std::shared_ptr<AlertEventRecord>>& stored,
                                                     const QList<std::shared_ptr<AlertEventRecord>>& unsaved,
                                                     bool newestFirst, qsizetype limit)
{
    struct Entry {
        // Points into the argument lists, so sorting moves small entries and not shared pointers.
        const std::shared_ptr<AlertEventRecord>* event;
        bool unsaved;
        // Row id for a stored event, list position for an unsaved one; the two are never compared
        // with each other, because `unsaved` is compared first.
        qint64 order;
    };
    std::vector<Entry> entries;
    entries.reserve(std::size_t(stored.size() + unsaved.size()));
    for (const auto& event : stored)
        entries.push_back({&event, false, event->rowID()});
    for (qsizetype i = 0; i < unsaved.size(); ++i)
        entries.push_back({&unsaved[i], true, qint64(i)});
    std::sort(entries.begin(), entries.end(), [newestFirst](const Entry& a, const Entry& b) {
        const Timestamp first = (*a.event)->timestamp();
        const Timestamp second = (*b.event)->timestamp();
        // Without newestFirst the timestamps play no part. Within one timestamp, rows 4 and 9 and
        // an unsaved event come out as 4, 9, unsaved.
        if (newestFirst && first != second)
            return first > second;
        return std::tie(a.unsaved, a.order) < std::tie(b.unsaved, b.order);
    });
    // Any negative limit keeps everything; 0 gives an empty list.
    const std::size_t kept = limit < 0 ? entries.size() : std::min(entries.size(), std::size_t(limit));
    QList<std::shared_ptr<AlertEventRecord>> result;
    result.reserve(qsizetype(kept));
    for (std::size_t i = 0; i < kept; ++i)
        result.append(*entries[i].event);
    return result;
}

QList<std::shared_ptr<SampleRecord>> sampleRecords(QList<std::shared_ptr<SampleRecord>> stored,
                                                   QList<std::shared_ptr<SampleRecord>> unsaved, bool byTimestamp)
{
    if (unsaved.isEmpty())
        return stored;
    if (!byTimestamp)
        return stored + unsaved;
    const auto earlier = [](const auto& a, const auto& b) { return a->timestamp() < b->timestamp(); };
    // A stable sort keeps unsaved samples of one timestamp in the order given.
    std::stable_sort(unsaved.begin(), unsaved.end(), earlier);
    QList<std::shared_ptr<SampleRecord>> merged;
    merged.reserve(stored.size() + unsaved.size());
    // On a tie std::merge takes from the first range, which puts stored samples first. It needs
    // both ranges sorted already.
    std::merge(stored.begin(), stored.end(), unsaved.begin(), unsaved.end(), std::back_inserter(merged), earlier);
    return merged;
}

QList<PowerSample> runs(std::vector<QList<PowerSample>> runs)
{
    // With empty runs gone, a single remaining run can be handed back without merging.
    std::erase_if(runs, [](const QList<PowerSample>& run) { return run.isEmpty(); });
    if (runs.empty())
        return {};
    if (runs.size() == 1)
        return std::move(runs.front());
    qsizetype total = 0;
    for (const auto& run : runs)
        total += run.size();
    QList<PowerSample> merged;
    merged.reserve(total);
    // next[i] is the position of the first sample of run i not yet taken.
    std::vector<qsizetype> next(runs.size(), 0);
    while (merged.size() < total) {
        // runs.size() stands for "none chosen yet". While fewer than `total` samples are merged,
        // some run has one left, so `best` is a real index after the scan.
        std::size_t best = runs.size();
        for (std::size_t i = 0; i < runs.size(); ++i) {
            // The strict comparison lets the earlier run win a tie: times {1, 4} and {1, 3} give 1
            // from the first run, then 1 and 3 from the second, then 4.
            if (next[i] < runs[i].size()
                && (best == runs.size() || runs[i][next[i]].timestamp < runs[best][next[best]].timestamp))
                best = i;
        }
        merged.append(std::move(runs[best][next[best]++]));
    }
    return merged;
}

}  // namespace PendingMerge
