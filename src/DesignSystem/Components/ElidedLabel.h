#pragma once

#include "DesignSystem/Components/TextLabel.h"

// One line of plain text that gives way to its neighbours: when the room is
// too narrow it ends in "…". Its accessible name stays the whole text.
class ElidedLabel final : public TextLabel {
    Q_OBJECT
public:
    using TextLabel::TextLabel;

    // The text as drawn at the present width.
    QString shownText() const;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
