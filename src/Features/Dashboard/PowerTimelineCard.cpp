/*
 * Shows the current total power in a header and, below it, one of three bodies: a read failure, a
 * collecting placeholder or the chart. The constructor builds just the header; the body is made by
 * update(). That method refreshes the total, then picks the body in the order failure, too few
 * samples, chart, and hands it to showOnly(), which removes or clears the other two. The body
 * pointers double as state: null means the widget has to be made before it can be shown.
 */
#include "Features/Dashboard/PowerTimelineCard.h"

#include "DesignSystem/Components/EmptyStateView.h"
#include "DesignSystem/Components/NumberText.h"
#include "DesignSystem/Components/TextLabel.h"
#include "DesignSystem/OC.h"
#include "Domain/Models/Clock.h"
#include "Features/Common/PowerChart.h"
#include "Features/Common/PowerChartSeries.h"
#include "Features/Common/ReadFailureNote.h"
#include "Features/Dashboard/PowerTimelineSummary.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The most points a line of the chart is thinned to.
constexpr int maxPoints = 400;

}  // namespace

// m_lines gets the same point budget that update() later passes to the chart, so the two limits
// must change together.
PowerTimelineCard::PowerTimelineCard(QWidget* parent) : Card(16, parent), m_lines(maxPoints)
{
    setObjectName(QStringLiteral("powerTimelineCard"));
    contentLayout()->setSpacing(12);

    auto* header = new QWidget(this);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(8);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    // One line in two fonts: the window follows the title directly, its two
    // blanks included, and both share the bottom edge of the line.
    auto* heading = new QHBoxLayout;
    heading->setSpacing(0);
    heading->addWidget(TextLabel::named(QStringLiteral("Potencia total medida"), OC::Font::headline,
                                        OC::Palette::textPrimary, "timelineTitle", header),
                       0, Qt::AlignBottom);
    heading->addWidget(TextLabel::named(QStringLiteral("  (últimos 60 min)"), OC::Font::body,
                                        OC::Palette::textSecondary, "timelineWindow", header),
                       0, Qt::AlignBottom);
    heading->addStretch(1);
    titles->addLayout(heading);
    titles->addWidget(
        TextLabel::named(QStringLiteral("Solo mediciones reales; los valores estimados no se representan."),
                         OC::Font::caption, OC::Palette::textSecondary, "timelineNote", header));
    headerLayout->addLayout(titles);
    headerLayout->addStretch(1);
    auto* totals = new QVBoxLayout;
    totals->setSpacing(2);
    m_total = new NumberText(QString(), OC::Font::metric.font(), OC::Palette::textPrimary, 1.0, header);
    m_total->setObjectName(QStringLiteral("timelineTotal"));
    m_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    totals->addWidget(m_total, 0, Qt::AlignRight);
    totals->addWidget(TextLabel::named(QStringLiteral("Consumo actual"), OC::Font::caption, OC::Palette::textSecondary,
                                       nullptr, header),
                      0, Qt::AlignRight);
    headerLayout->addLayout(totals);
    addContent(header);
}

void PowerTimelineCard::update(const QList<PowerSample>& samples, const std::optional<QString>& readFailure,
                               const QHash<QString, DeviceReading>& readings, std::optional<double> maxWatts)
{
    const QString totalText = PowerTimelineSummary::currentTotalText(readings);
    // A tick that leaves the formatted text the same touches neither the label nor its accessible
    // name; when it differs, both change together.
    if (m_total->text() != totalText) {
        m_total->setText(totalText);
        m_total->setAccessibleName(totalText);
    }

    // A failure outranks the samples: m_lines is not fed on this path and keeps its state until an
    // update without a failure.
    if (readFailure) {
        if (!m_failure) {
            m_failure = new ReadFailureNote(this);
            m_failure->setObjectName(QStringLiteral("timelineReadFailure"));
            addContent(m_failure);
        }
        m_failure->report(readFailure);
        showOnly(m_failure);
        return;
    }
    // The count below is asked of m_lines, so this tick's samples have to go in first.
    m_lines.follow(samples);
    if (!PowerTimelineSummary::enoughForChart(m_lines.realSampleCount())) {
        if (!m_collecting) {
            m_collecting = new EmptyStateView(
                QStringLiteral("chart.xyaxis.line"), QStringLiteral("Recopilando mediciones"),
                QStringLiteral("La gráfica aparecerá cuando haya al menos dos mediciones reales."), this);
            m_collecting->setObjectName(QStringLiteral("timelineCollecting"));
            m_collecting->setFixedHeight(180);
            addContent(m_collecting);
        }
        showOnly(m_collecting);
        return;
    }
    // The window ends at the present moment, not at the newest sample, so it slides forward at a
    // tick that brings nothing new.
    const Timestamp now = Clock::system().now();
    const TimeRange lastHour{now - std::chrono::seconds(3600), now};
    // The scale is handed over when the chart is built, so the chart is reused only while maxWatts
    // stays equal. Going from no limit to 100 W, or from 100 W to 60 W, builds a new one.
    if (m_chart && m_chart->yMax() == maxWatts) {
        m_chart->setLines(m_lines.lines(), lastHour);
        showOnly(m_chart);
        return;
    }
    // Deleting null is harmless, so this serves both the first chart and a change of scale;
    // m_chart is not read again until it is reassigned below.
    delete m_chart;
    PowerChartView::Inputs inputs;
    inputs.height = 220;
    inputs.maxPoints = maxPoints;
    inputs.yMax = maxWatts;
    inputs.timeStride = 10;
    inputs.xDomain = lastHour;
    m_chart = new PowerChartView(m_lines.lines(), std::move(inputs), this);
    addContent(m_chart);
    showOnly(m_chart);
}

void PowerTimelineCard::showOnly(QWidget* kept)
{
    // The chart and the collecting state are made anew when they come back;
    // the note is kept, as it only changes its text.
    if (m_chart && m_chart != kept) {
        // The pointer is cleared with the widget because update() tests it to decide between
        // reusing and creating.
        delete m_chart;
        m_chart = nullptr;
    }
    if (m_collecting && m_collecting != kept) {
        delete m_collecting;
        m_collecting = nullptr;
    }
    // Reporting no failure clears the note without deleting it, so update() can reuse m_failure.
    if (m_failure && m_failure != kept)
        m_failure->report(std::nullopt);
}
