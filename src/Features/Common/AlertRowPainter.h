#pragma once

#include "Features/Common/AlertRowContent.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QRectF>

class QPainter;

// Lays out and paints one logged alert: its kind's symbol on a tinted
// circle, the kind's title over the message (wrapped when too long for one
// line), and the time it fired with a dot while unread. Shared by the
// dashboard's rows and the alert log's delegate, so both look the same.
class AlertRowPainter {
public:
    AlertRowPainter();

    // The height the row needs at `width`.
    int height(const AlertRowContent& content, int width) const;
    // The height of a row whose message fits on one line.
    int oneLineHeight() const;
    static constexpr int minimumWidth = 200;
    static constexpr int minimumHeight = 28;

    // Paints the row across `box`, centred in its height; with a focus ring
    // around the whole box when `focused`.
    void paint(QPainter& painter, const QRect& box, const AlertRowContent& content, bool focused) const;

private:
    struct Geometry {
        QRectF badge;
        QRectF title;
        QRectF message;
        QRectF time;
        QRectF dot;
        qreal height = 0;
    };
    Geometry geometry(const AlertRowContent& content, int width) const;
    qreal timeWidth(const QString& time) const;
    qreal trailingHeight() const;
    bool fitsOnOneLine(const QString& message, qreal textWidth) const;

    QFont m_titleFont;
    QFont m_messageFont;
    QFont m_timeFont;
    QFontMetricsF m_title;
    QFontMetricsF m_message;
    QFontMetricsF m_time;
    QChar m_widestDigit;
    // Widths of the time shapes met so far: a log's times share a few.
    mutable QHash<QString, qreal> m_timeWidths;
};
