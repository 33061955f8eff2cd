#pragma once

#include <QFont>
#include <QPointF>
#include <QString>

class QPainter;

// Text whose digits all take the width of the widest digit, so a number that
// changes in place keeps its width. The UI family has no tabular digits that
// Qt could switch on, so the digits are set in equal cells by hand.
namespace TabularText {

// Width of one digit cell: the largest advance among '0'...'9'.
qreal digitAdvance(const QFont& font);
qreal width(const QString& text, const QFont& font);
// Draws `text` with its baseline starting at `origin`.
void draw(QPainter& painter, const QPointF& origin, const QString& text, const QFont& font);

}  // namespace TabularText
