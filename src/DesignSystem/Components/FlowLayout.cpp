/*
 * Breaks items into lines and places them, with one routine, arrange(), both measuring and
 * placing. heightForWidth() runs it without applying and setGeometry() runs it for real, so the
 * height promised to the parent and the lines laid out follow the same rules. A line is filled by
 * claimed widths, its spare width is then shared among growing items, and heights come last
 * because they may depend on the final width. The layout owns its items, and a change to the list
 * has to call invalidate() so that the remembered height is dropped.
 */
#include "DesignSystem/Components/FlowLayout.h"

#include <QWidget>

#include <algorithm>
#include <numeric>

namespace {

struct Placed {
    QLayoutItem* item = nullptr;
    int width = 0;
};

bool grows(const QLayoutItem& item) { return item.expandingDirections() & Qt::Horizontal; }

// The width an item needs to join a line `lineWidth` wide.
int claim(const QLayoutItem& item, int lineWidth)
{
    const int minimum = item.minimumSize().width();
    if (grows(item))
        return minimum;
    // On a line of 200, a hint of 300 is cut to 200, but a minimum of 250 stays 250 and overflows
    // the line.
    return std::max(minimum, std::min(item.sizeHint().width(), lineWidth));
}

// Shares `spare` among the growing items of a line so that they end up as
// equal as their minimum and maximum widths allow; gives what is left over.
int shareAmongGrowing(QList<Placed>& line, int spare)
{
    QList<Placed*> open;
    int budget = spare;
    for (Placed& placed : line) {
        if (grows(*placed.item)) {
            open.append(&placed);
            // The widths already claimed go back into the pot, since the growing items are dealt
            // their widths anew.
            budget += placed.width;
        }
    }
    if (open.isEmpty())
        return spare;
    bool settled = false;
    // Items that cannot take the equal share are pinned and the rest share again until nobody is
    // pinned. With minimums 160, 40 and 40 and a budget of 300, the share is 100, the first is
    // pinned at 160, and the other two get 70 each.
    while (!settled && !open.isEmpty()) {
        settled = true;
        const int share = budget / int(open.size());
        for (auto it = open.begin(); it != open.end();) {
            Placed& placed = **it;
            const int maximum = placed.item->maximumSize().width();
            const int fixed = placed.width > share ? placed.width : (maximum < share ? maximum : -1);
            if (fixed < 0) {
                ++it;
                continue;
            }
            placed.width = fixed;
            budget -= fixed;
            it = open.erase(it);
            settled = false;
        }
    }
    // Every growing item is pinned, so the remainder goes back to the caller; it is negative when
    // a minimum exceeds the line.
    if (open.isEmpty())
        return budget;
    const int share = budget / int(open.size());
    for (Placed* placed : open)
        placed->width = share;
    // The last item takes the rounding remainder: 100 over three items gives 33, 33 and 34.
    open.last()->width += budget - share * int(open.size());
    return 0;
}

int heightAt(const QLayoutItem& item, int width)
{
    const int height = item.hasHeightForWidth() ? item.heightForWidth(width) : item.sizeHint().height();
    // The upper bound is raised to the minimum because std::clamp is undefined when its bounds are
    // reversed.
    return std::clamp(height, item.minimumSize().height(),
                      std::max(item.minimumSize().height(), item.maximumSize().height()));
}

}  // namespace

FlowLayout::FlowLayout(QWidget* parent, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent), m_horizontalSpacing(horizontalSpacing), m_verticalSpacing(verticalSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // Deletes the layout items only; the widgets they wrap belong to their parent widget.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
    invalidate();
}

void FlowLayout::insertWidget(int index, QWidget* widget)
{
    addChildWidget(widget);
    // Out-of-range indexes are clamped, so -1 inserts at the front, unlike QBoxLayout, where a
    // negative index appends.
    m_items.insert(std::clamp<qsizetype>(index, 0, m_items.size()), new QWidgetItem(widget));
    invalidate();
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem* item = m_items.takeAt(index);
    invalidate();
    return item;
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    const bool anyGrows = std::any_of(m_items.cbegin(), m_items.cend(),
                                      [](const QLayoutItem* item) { return !item->isEmpty() && grows(*item); });
    return anyGrows ? Qt::Horizontal : Qt::Orientations();
}

int FlowLayout::heightForWidth(int width) const
{
    // Only the last width asked for is remembered, with its height; invalidate() resets it.
    if (m_lastHeightForWidth.width() != width)
        m_lastHeightForWidth = {width, arrange(QRect(0, 0, width, 0), false)};
    return m_lastHeightForWidth.height();
}

QSize FlowLayout::minimumSize() const
{
    // An item can have a line to itself, so the widest one sets the minimum width. The height
    // covers one item, not the wrapped lines.
    QSize size;
    for (const QLayoutItem* item : m_items) {
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    }
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // The preferred size puts all shown items on one line: hints of 50 and 70 with spacing 8 give
    // 128 plus margins.
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint().expandedTo(item->minimumSize());
        width += hint.width() + (shown++ > 0 ? m_horizontalSpacing : 0);
        height = std::max(height, hint.height());
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

void FlowLayout::invalidate()
{
    m_lastHeightForWidth = {-1, -1};
    QLayout::invalidate();
}

int FlowLayout::arrange(const QRect& rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int lineWidth = std::max(0, area.width());

    QList<QList<Placed>> lines;
    int used = 0;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const int width = claim(*item, lineWidth);
        // With spacing 8 and a line of 200, items of 90 bring the line to 90, then 188; a third
        // would need 286 and wraps. An item too wide for any line still opens one.
        if (lines.isEmpty() || used + m_horizontalSpacing + width > lineWidth) {
            lines.append(QList<Placed>());
            used = width;
        } else {
            used += m_horizontalSpacing + width;
        }
        lines.last().append(Placed{item, width});
    }

    const Qt::Alignment alignment = this->alignment() & Qt::AlignHorizontal_Mask;
    int top = area.top();
    for (QList<Placed>& line : lines) {
        const int taken = std::accumulate(line.cbegin(), line.cend(), 0,
                                          [](int sum, const Placed& placed) { return sum + placed.width; })
                          + m_horizontalSpacing * int(line.size() - 1);
        const int spare = shareAmongGrowing(line, lineWidth - taken);
        int lineHeight = 0;
        for (const Placed& placed : line)
            lineHeight = std::max(lineHeight, heightAt(*placed.item, placed.width));
        if (apply) {
            int x = area.left();
            // Negative spare must not shift the line, so an overflowing line starts at the left
            // edge.
            if (spare > 0 && (alignment & Qt::AlignHCenter))
                x += spare / 2;
            else if (spare > 0 && (alignment & (Qt::AlignRight | Qt::AlignTrailing)))
                x += spare;
            for (const Placed& placed : line) {
                const int height = heightAt(*placed.item, placed.width);
                placed.item->setGeometry(QRect(x, top + (lineHeight - height) / 2, placed.width, height));
                x += placed.width + m_horizontalSpacing;
            }
        }
        top += lineHeight + m_verticalSpacing;
    }
    // The loop adds a gap after the last line too, taken off here: two lines of 20 with spacing 8
    // end at 56 and count as 48.
    const int contentHeight = lines.isEmpty() ? 0 : top - m_verticalSpacing - area.top();
    const QMargins margins = contentsMargins();
    return contentHeight + margins.top() + margins.bottom();
}
