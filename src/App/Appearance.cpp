/*
 * Turns an appearance mode into one application-wide QPalette: an empty one, the current style's
 * standard one, or a dark one derived here from a few base colours. Each mode sets a whole palette
 * in place of the last, so modes can be switched in any order.
 */
#include "App/Appearance.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>

namespace {

QPalette darkPalette()
{
    const QColor window(0x1f, 0x22, 0x29);
    const QColor base(0x17, 0x1a, 0x20);
    const QColor text(0xe8, 0xea, 0xee);
    const QColor disabledText(0x7a, 0x7f, 0x8a);
    const QColor highlight(0x3d, 0x8b, 0xff);

    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    // lighter() and darker() take percentages: 110 multiplies the colour's HSV value by 1.1 and
    // darker(120) divides it by 1.2, so these shades move along when `window` is changed.
    palette.setColor(QPalette::AlternateBase, window.lighter(110));
    palette.setColor(QPalette::ToolTipBase, window.lighter(130));
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabledText);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, window.lighter(115));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Light, window.lighter(160));
    palette.setColor(QPalette::Midlight, window.lighter(130));
    palette.setColor(QPalette::Mid, window.darker(120));
    palette.setColor(QPalette::Dark, window.darker(160));
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, highlight.lighter(120));
    palette.setColor(QPalette::LinkVisited, highlight.lighter(140));
    // setColor() without a group fills the active, inactive and disabled groups alike, so this
    // override has to come after the calls above or they would undo it.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    return palette;
}

} // namespace

void applyAppearance(AppearanceMode mode)
{
    switch (mode) {
    case AppearanceMode::system:
        // A palette that sets nothing resolves entirely to the theme's.
        QApplication::setPalette(QPalette());
        break;
    case AppearanceMode::light:
        QApplication::setPalette(QApplication::style()->standardPalette());
        break;
    case AppearanceMode::dark:
        QApplication::setPalette(darkPalette());
        break;
    }
}
