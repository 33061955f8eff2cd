#pragma once

#include "Domain/Models/AlertKind.h"

#include <QAbstractButton>
#include <QRectF>

#include <array>
#include <utility>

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
    // As drawn: the device's name in it isolated.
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
    // Where each part goes in a row `width` wide.
    struct Geometry {
        QRectF badge;
        QRectF title;
        QRectF message;
        QRectF time;
        QRectF dot;
        qreal height = 0;
    };
    Geometry geometry(int width) const;
    bool fitsOnOneLine(qreal textWidth) const;

    AlertKind m_kind;
    QString m_message;
    QString m_time;
    bool m_unread;
    qreal m_timeWidth = 0;
    // Measured only when a line might be too short for the message.
    mutable qreal m_messageWidth = -1;
    mutable qreal m_letterWidth = -1;
    // The last few widths asked for: layouts ask for the same ones again and again.
    mutable std::array<std::pair<int, Geometry>, 3> m_cache{{{-1, {}}, {-1, {}}, {-1, {}}}};
    mutable std::size_t m_nextCacheSlot = 0;
};
