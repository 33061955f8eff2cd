#pragma once

#include <QSize>
#include <QString>

#include <optional>

class QLabel;

// Size hints of labels, remembered across labels. A screen is built anew
// each time its section is chosen, and measuring its labels' texts (shaping
// them, and wrapping them at each width a layout tries) is most of the cost
// of building it; the same texts in the same fonts measure the same, so a
// label asks here first. The key holds everything a plain-text label's
// hints depend on. Main thread only, like the labels.
namespace LabelMetrics {

// What is measured: the preferred size, the minimum size, or the height at
// a width (given as the width itself, never negative).
enum class Hint : int { preferred = -1, minimum = -2 };

std::optional<QSize> find(const QLabel& label, int hintOrWidth);
void remember(const QLabel& label, int hintOrWidth, QSize size);

template <typename Measure>
QSize cached(const QLabel& label, int hintOrWidth, Measure measure)
{
    if (const auto known = find(label, hintOrWidth))
        return *known;
    const QSize size = measure();
    remember(label, hintOrWidth, size);
    return size;
}

}  // namespace LabelMetrics
