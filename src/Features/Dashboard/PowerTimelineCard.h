#pragma once

#include "DesignSystem/Components/Card.h"
#include "Domain/Models/DeviceReading.h"
#include "Domain/Models/PowerSample.h"
#include "Features/Dashboard/LivePowerLines.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class EmptyStateView;
class NumberText;
class PowerChartView;
class ReadFailureNote;

// The current real input power over all live readings and the chart of
// the last hour of real input power per device. Kept across ticks and
// updated in place: the dashboard refreshes it at every tick.
class PowerTimelineCard final : public Card {
    Q_OBJECT

public:
    explicit PowerTimelineCard(QWidget* parent = nullptr);

    // `readFailure`: why the stored last hour could not be read; the card
    // then says so where the chart stands, as the samples are no last hour.
    void update(const QList<PowerSample>& samples, const std::optional<QString>& readFailure,
                const QHash<QString, DeviceReading>& readings, std::optional<double> maxWatts);

private:
    // Keeps exactly one of the chart's places shown: the failure, the
    // collecting state or the chart (none of them when all are null).
    void showOnly(QWidget* kept);

    NumberText* m_total = nullptr;
    PowerChartView* m_chart = nullptr;
    EmptyStateView* m_collecting = nullptr;
    ReadFailureNote* m_failure = nullptr;
    LivePowerLines m_lines;
};
