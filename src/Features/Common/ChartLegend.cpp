/*
 * Builds one child widget per series, a swatch beside a name, and places these without a layout.
 * arrange() decides the rows for a given width; heightForWidth() measures its result and
 * resizeEvent() applies it, so the height reported and the placement follow the same wrapping. The
 * entries are made once in the constructor and owned by the legend through Qt's parent relation.
 */
#include "Features/Common/ChartLegend.h"

#include "DesignSystem/Components/TextLabel.h"
#include "DesignSystem/OC.h"

#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int entrySpacing = 14;
constexpr int rowSpacing = 4;

// The colour mark of one entry, painted in the current appearance.
class Swatch final : public QWidget {
public:
    Swatch(AdaptiveColor color, QWidget* parent) : QWidget(parent), m_color(color) { setFixedSize(9, 9); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The colour is resolved at each paint, not when the swatch is made, so a repaint picks up
        // a changed appearance.
        painter.setBrush(m_color.color());
        painter.drawRoundedRect(QRectF(rect()), 2, 2);
    }

private:
    AdaptiveColor m_color;
};

}  // namespace

ChartLegend::ChartLegend(const QList<Entry>& entries, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("chartLegend"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    for (const Entry& entry : entries) {
        auto* item = new QWidget(this);
        item->setObjectName(QStringLiteral("legendEntry"));
        auto* layout = new QHBoxLayout(item);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        layout->addWidget(new Swatch(entry.color, item), 0, Qt::AlignVCenter);
        auto* name = new TextLabel(entry.name, OC::Font::caption, OC::Palette::textSecondary, item);
        name->setObjectName(QStringLiteral("legendName"));
        layout->addWidget(name, 0, Qt::AlignVCenter);
        m_entries.append(item);
    }
}

QStringList ChartLegend::names() const
{
    QStringList result;
    // Finds the label by the object name given in the constructor; the two strings must match, as
    // the result is used without a null check.
    for (const QWidget* entry : m_entries)
        result.append(entry->findChild<TextLabel*>(QStringLiteral("legendName"))->text());
    return result;
}

QList<QRect> ChartLegend::arrange(int width) const
{
    QList<QRect> places;
    QList<qsizetype> rowStarts;
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const QSize hint = m_entries[i]->sizeHint();
        // A name wider than the legend keeps the legend's width.
        const int entryWidth = std::min(hint.width(), std::max(width, 1));
        // The first entry of a row never wraps, so each row holds at least one. With a width of
        // 100 and three entries 40 wide, the second ends at 54 + 40 = 94 and fits; the third would
        // end at 148 and starts a new row.
        if (x > 0 && x + entryWidth > width) {
            y += rowHeight + rowSpacing;
            x = 0;
            rowHeight = 0;
        }
        if (x == 0)
            rowStarts.append(i);
        places.append(QRect(x, y, entryWidth, hint.height()));
        x += entryWidth + entrySpacing;
        rowHeight = std::max(rowHeight, hint.height());
    }
    // Each row centred, as the charts above them are.
    rowStarts.append(places.size());
    // The size appended above marks the end of the last row. An empty legend has only that mark,
    // so the loop does not run.
    for (qsizetype r = 0; r + 1 < rowStarts.size(); ++r) {
        const QRect& last = places[rowStarts[r + 1] - 1];
        // QRect::right() is one less than left plus width, hence the + 1. A row ending at 94 in a
        // width of 100 moves by 3.
        const int shift = std::max(0, (width - (last.right() + 1)) / 2);
        for (qsizetype i = rowStarts[r]; i < rowStarts[r + 1]; ++i)
            places[i].translate(shift, 0);
    }
    return places;
}

int ChartLegend::heightForWidth(int width) const
{
    int bottom = 0;
    for (const QRect& place : arrange(width))
        bottom = std::max(bottom, place.bottom() + 1);
    return bottom;
}

QSize ChartLegend::sizeHint() const
{
    int width = 0;
    for (const QWidget* entry : m_entries)
        width += entry->sizeHint().width() + entrySpacing;
    // Takes off the gap counted after the last entry; without entries the maximum turns -14 into
    // 0.
    width = std::max(0, width - entrySpacing);
    return QSize(width, heightForWidth(width));
}

QSize ChartLegend::minimumSizeHint() const
{
    int width = 0;
    for (const QWidget* entry : m_entries)
        width = std::max(width, entry->minimumSizeHint().width());
    // Capped at 120, so one long name does not stop the legend from narrowing; arrange() then
    // holds that entry to the legend's width.
    return QSize(std::min(width, 120), heightForWidth(std::min(width, 120)));
}

void ChartLegend::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QList<QRect> places = arrange(width());
    // The places come in the order of the entries, one for each, so one index serves both lists.
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        m_entries[i]->setGeometry(places[i]);
}
