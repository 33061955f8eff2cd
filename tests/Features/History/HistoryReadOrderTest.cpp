#include "Features/History/HistoryContent.h"
#include "Features/History/HistoryExport.h"
#include "Features/Support/FiguresPrint.h"
#include "Features/Support/ReadOrderStores.h"
#include "Support/CaseName.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace ReadOrderStores;

constexpr double maxGap = 120;

// The history's load as the screen runs it, in the order asked for.
std::optional<HistoryContent> historyOf(StoreContext& context, SampleOrder order)
{
    const TimeRange range = wholeRange();
    return load<HistoryContent>(context, {range, std::nullopt, order}, [range](QList<PowerSample>&& samples) {
        return HistoryContent::make(std::move(samples), maxGap, range);
    });
}

QList<PowerSample> inTimeOrder(QList<PowerSample> samples)
{
    std::stable_sort(samples.begin(), samples.end(),
                     [](const PowerSample& a, const PowerSample& b) { return a.timestamp < b.timestamp; });
    return samples;
}

// The rows of the file the export writes.
std::vector<std::string> exported(const QString& path, const QList<PowerSample>& samples)
{
    const auto failure = HistoryExport::writeCsv(path, samples);
    EXPECT_EQ(failure, std::nullopt) << failure.value_or(QString()).toStdString();
    QFile file(path);
    std::vector<std::string> rows;
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray& row : file.readAll().split('\n'))
            rows.push_back(row.toStdString());
    }
    return rows;
}

class HistoryReadOrderTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        m_store = std::make_unique<StoreOf>(GetParam().samples());
        m_byDevice = historyOf(m_store->context(), SampleOrder::byDevice);
        m_byTime = historyOf(m_store->context(), SampleOrder::byTime);
        ASSERT_TRUE(m_byDevice && m_byTime);
    }

    std::unique_ptr<StoreOf> m_store;
    std::optional<HistoryContent> m_byDevice;
    std::optional<HistoryContent> m_byTime;
};

}  // namespace

TEST_P(HistoryReadOrderTest, DeviceByDeviceShowsWhatTimeOrderShows)
{
    const HistoryContent& byDevice = *m_byDevice;
    const HistoryContent& byTime = *m_byTime;
    // What the comparison stands on: the read orders differ, and every
    // part of the page has something to show.
    if (GetParam().ordersDisagree) {
        ASSERT_NE(byDevice.samples, byTime.samples);
    }
    ASSERT_FALSE(byTime.summary.sessions.isEmpty());
    ASSERT_FALSE(byTime.battery.isEmpty());
    ASSERT_FALSE(byTime.energy.isEmpty());
    ASSERT_GE(byTime.power.realSampleCount, 2);

    using FiguresPrint::same;
    EXPECT_TRUE(same(inTimeOrder(byDevice.samples), byTime.samples));  // the same rows
    EXPECT_TRUE(same(byDevice.summary, byTime.summary));
    EXPECT_TRUE(same(byDevice.power, byTime.power));
    EXPECT_TRUE(same(byDevice.battery, byTime.battery));
    EXPECT_TRUE(same(byDevice.energy, byTime.energy));
    // And nothing else of the content tells the orders apart.
    HistoryContent sorted = byDevice;
    sorted.samples = inTimeOrder(sorted.samples);
    EXPECT_TRUE(same(sorted, byTime));
}

TEST_P(HistoryReadOrderTest, TheExportIsTheSameRowsInTimeOrder)
{
    QTemporaryDir folder;
    const auto byDevice = exported(folder.filePath(QStringLiteral("device.csv")), m_byDevice->samples);
    EXPECT_EQ(byDevice, exported(folder.filePath(QStringLiteral("time.csv")), m_byTime->samples));
    // The header, a row per sample and the empty text after the last line break.
    EXPECT_EQ(qsizetype(byDevice.size()), GetParam().samples().size() + 2);
}

// Whichever device was read last, the power chart spans the real samples of
// every device: from the earliest of any device to the latest of any.
TEST_P(HistoryReadOrderTest, ThePowerChartSpansEveryDevicesRealSamples)
{
    std::optional<TimeRange> expected;
    for (const PowerSample& sample : GetParam().samples()) {
        if (!sample.realInputPower())
            continue;
        if (!expected)
            expected = TimeRange{sample.timestamp, sample.timestamp};
        expected->lower = std::min(expected->lower, sample.timestamp);
        expected->upper = std::max(expected->upper, sample.timestamp);
    }
    ASSERT_TRUE(expected);
    // In milliseconds, the earliest and the latest.
    const auto msecs = [](const TimeRange& range) { return std::pair(toMSecs(range.lower), toMSecs(range.upper)); };
    EXPECT_EQ(msecs(m_byDevice->power.span), msecs(*expected));
    EXPECT_EQ(msecs(m_byTime->power.span), msecs(*expected));
}

INSTANTIATE_TEST_SUITE_P(Stores, HistoryReadOrderTest, ::testing::ValuesIn(cases()), PrintedName());
