#pragma once

#include "Data/RetriedRead.h"
#include "Features/Statistics/StatisticsFigures.h"
#include "Features/Statistics/StatisticsPeriod.h"

#include <QWidget>

#include <optional>

class BackgroundSampleLoader;
class PillPicker;
class QProgressBar;
class QVBoxLayout;
class ViewEnvironment;

// The statistics section's screen, created anew each time the section is
// chosen: the chosen period's energy, power and connected time against the
// period before it, energy per day and per device. It reads the history
// each time it appears and whenever the period changes, and shows the
// figures of the newest read only.
class StatisticsView final : public QWidget {
    Q_OBJECT

public:
    using Period = StatisticsPeriod;

    explicit StatisticsView(ViewEnvironment& env, QWidget* parent = nullptr);
    ~StatisticsView() override;

    Period period() const { return m_period; }
    // Reads the history of the new period; the figures on screen stay until it is read.
    void setPeriod(Period period);
    bool isLoading() const { return m_loading; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void load();
    void apply(StatisticsFigures figures);
    void applyFailure(const QString& reason);
    void render();
    QWidget* figuresPage(const StatisticsFigures& figures);
    QWidget* dailyCard(const StatisticsFigures& figures, QWidget* parent);
    QWidget* distributionCard(const StatisticsFigures& figures, QWidget* parent);

    ViewEnvironment& m_env;
    Period m_period = Period::week;
    // The figures of the newest read, or why it failed; none before the first.
    RetriedRead<StatisticsFigures> m_figures;
    Period m_figuresPeriod = Period::week;     // the period the figures on screen are of
    std::optional<StatisticsWindow> m_window;  // of the newest request
    bool m_loading = false;
    BackgroundSampleLoader* m_loader = nullptr;

    PillPicker* m_picker = nullptr;
    QProgressBar* m_busy = nullptr;
    QVBoxLayout* m_bodyLayout = nullptr;
    QWidget* m_body = nullptr;
};
