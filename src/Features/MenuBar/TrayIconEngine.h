#pragma once

#include <QColor>
#include <QIconEngine>
#include <QString>

// The tray's symbol painted in one colour, under the name of the theme icon
// that stands for it. Tray hosts that take icons by name (status notifier
// hosts on D-Bus) load that icon from the theme and colour it for their
// panel; hosts that show the icon's pixels (XEmbed trays) get this paint.
class TrayIconEngine final : public QIconEngine {
public:
    // An empty `themeName` leaves the icon unnamed, so every host gets pixels.
    TrayIconEngine(QString symbol, QColor color, QString themeName);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override;
    QString iconName() override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    bool isNull() override;

private:
    QString m_symbol;
    QColor m_color;
    QString m_themeName;
};
