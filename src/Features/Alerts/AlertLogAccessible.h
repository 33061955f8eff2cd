#pragma once

#include "Features/Common/PaintedRowCache.h"

#include <QAccessibleWidget>

class AlertLogView;

// The alert log as assistive technologies read and use it: a list whose
// rows are list items read by their title, message and time. Pressing a row
// does what a click on it does; Qt's own rows offer only to toggle their
// selection, which the log has none of, so their action did nothing.
class AlertLogAccessible final : public QAccessibleWidget {
public:
    explicit AlertLogAccessible(AlertLogView* log);

    // Makes every alert log answer through this interface; calling it again does nothing.
    static void install();

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

private:
    AlertLogView* log() const;

    mutable PaintedRowCache m_rows;
};
