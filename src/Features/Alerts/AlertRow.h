#pragma once

#include "Domain/Models/AlertKind.h"

#include <QAbstractButton>

class AlertEventRecord;

// One logged alert: its kind's symbol on a tinted circle, the kind's title
// over the message, and the time it fired with a dot while unread. Drawn
// from the values read at construction; what a click does is the host's
// (clicked() is the ordinary button signal).
class AlertRow final : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QString title READ title)
    Q_PROPERTY(QString message READ message)
    Q_PROPERTY(QString timeText READ timeText)
    Q_PROPERTY(bool unread READ isUnread)

public:
    explicit AlertRow(const AlertEventRecord& event, QWidget* parent = nullptr);

    AlertKind kind() const { return m_kind; }
    QString symbolName() const;
    QString title() const;
    QString message() const { return m_message; }
    QString timeText() const { return m_time; }
    bool isUnread() const { return m_unread; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Geometry;
    Geometry geometry(int width) const;

    AlertKind m_kind;
    QString m_message;
    QString m_time;
    bool m_unread;
};
