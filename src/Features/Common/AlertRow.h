#pragma once

#include "Features/Common/AlertRowContent.h"
#include "Features/Common/AlertRowPainter.h"

#include <QWidget>

class AlertEventRecord;

// One logged alert as a widget, for short lists that only inform, such as
// the dashboard's latest alerts (the alert log, whose rows are pressed,
// paints them through AlertLogDelegate). Drawn from the values read at
// construction; read by assistive technologies as a list item.
class AlertRow final : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString title READ title)
    Q_PROPERTY(QString message READ message)
    Q_PROPERTY(QString timeText READ timeText)
    Q_PROPERTY(bool unread READ isUnread)

public:
    explicit AlertRow(const AlertEventRecord& event, QWidget* parent = nullptr);

    AlertKind kind() const { return m_content.kind; }
    QString symbolName() const;
    QString title() const;
    // As drawn: the device's name in it isolated.
    QString message() const { return m_content.message; }
    QString timeText() const { return m_content.time; }
    bool isUnread() const { return m_content.unread; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AlertRowContent m_content;
    AlertRowPainter m_painter;
};
