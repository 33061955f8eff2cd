#pragma once

#include <QMargins>

class QChart;
class QValueAxis;

// The look every chart of the screens shares.
namespace ChartStyle {

// A chart without background, frame insets or animation: the card around
// it is its background. `margins` leave room for labels at the edges.
QChart* plainChart(const QMargins& margins = {});

// Value marks in the secondary text colour and the caption font, hairline
// grid lines in the stroke colour, no axis line.
void styleValueAxis(QValueAxis& axis);

}  // namespace ChartStyle
