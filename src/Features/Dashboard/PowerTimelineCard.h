#pragma once

#include "DesignSystem/Components/Card.h"
#include "Domain/Models/DeviceReading.h"
#include "Domain/Models/PowerSample.h"
#include "Features/Dashboard/LivePowerLines.h"

#include <QHash>
#include <QList>

#include <optional>

class EmptyStateView;
class NumberText;
class PowerChartView;

// The current real input power over all live readings and the chart of
// the last hour of real input power per device. Kept across ticks and
// updated in place: the dashboard refreshes it at every tick.
class PowerTimelineCard final : public Card {
    Q_OBJECT

public:
    explicit PowerTimelineCard(QWidget* parent = nullptr);

    void update(const QList<PowerSample>& samples, const QHash<QString, DeviceReading>& readings,
                std::optional<double> maxWatts);

private:
    NumberText* m_total = nullptr;
    PowerChartView* m_chart = nullptr;
    EmptyStateView* m_collecting = nullptr;
    LivePowerLines m_lines;
};
