#pragma once

#include "Domain/Models/PowerSample.h"
#include "Features/Common/PowerChartSeries.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The power chart's lines over the live window, carried from one tick to
// the next. A tick appends a few samples and ages a few out of the front
// of an hour of them: only those are taken in and dropped, instead of
// regrouping the whole hour. Any other change to the window (a reload, a
// sample aged out from the middle) is taken in whole. The lines always
// equal PowerChart::series over the window's samples with real input power.
class LivePowerLines {
public:
    explicit LivePowerLines(int maxPoints) : m_maxPoints(maxPoints) {}

    // Brings the lines up to `window` (oldest first).
    void follow(const QList<PowerSample>& window);

    // The window's samples with real input power, as the chart draws them.
    QList<PowerChartSeries> lines() const;
    // Samples with real input power in the window.
    qsizetype realSampleCount() const { return m_realCount; }

private:
    // What the lines keep of each sample of the window, in window order.
    struct Entry {
        Timestamp timestamp;
        qsizetype line = 0;
        std::optional<double> power;  // real input power only
    };
    struct Line {
        QString name;
        QList<std::pair<Timestamp, double>> points;  // window order
        qsizetype entries = 0;                       // of the window, real or not
    };

    // How many entries at the front the window no longer holds, when the
    // rest is the window's start; absent when the window changed otherwise.
    std::optional<qsizetype> agedOut(const QList<PowerSample>& window) const;
    QList<qsizetype> byFirstRealSample() const;
    bool holds(const Entry& entry, const PowerSample& sample) const;
    void take(const PowerSample& sample);
    void dropFront(qsizetype count);
    void forgetEmptyLines();
    void reset();

    int m_maxPoints;
    QList<Entry> m_entries;
    QList<Line> m_lines;
    QHash<QString, qsizetype> m_lineByName;
    qsizetype m_realCount = 0;
};
