/*
 * Paints one symbol in a fixed colour at whatever size is asked for, so no pictures are stored.
 * pixmap() goes through paint(), and both ignore mode and state, so a disabled icon looks like a
 * normal one.
 */
#include "Features/MenuBar/TrayIconEngine.h"

#include "DesignSystem/Symbols.h"

#include <QPainter>

TrayIconEngine::TrayIconEngine(QString symbol, QColor color, QString themeName)
    : m_symbol(std::move(symbol)), m_color(std::move(color)), m_themeName(std::move(themeName))
{}

void TrayIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State)
{
    Symbols::paint(*painter, rect, m_symbol, m_color);
}

QPixmap TrayIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    QPixmap picture(size);
    // A new QPixmap has undefined content, so it is cleared before the symbol is painted on it.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    paint(&painter, picture.rect(), mode, state);
    return picture;
}

QIconEngine* TrayIconEngine::clone() const { return new TrayIconEngine(*this); }

QString TrayIconEngine::key() const { return QStringLiteral("TrayIconEngine"); }

QString TrayIconEngine::iconName() { return m_themeName; }

QList<QSize> TrayIconEngine::availableSizes(QIcon::Mode, QIcon::State)
{
    // Status notifier hosts receive pixels at the sizes listed here.
    return {QSize(16, 16), QSize(22, 22), QSize(24, 24), QSize(32, 32), QSize(48, 48)};
}

// A symbol without a glyph makes the icon null, even when it has a theme name.
bool TrayIconEngine::isNull() { return !Symbols::glyph(m_symbol).has_value(); }
