#pragma once

#include "DesignSystem/AdaptiveColor.h"

#include <QString>

#include <optional>

class QAbstractButton;
class QPushButton;

// What a button stands for on screen. A standard button is the design
// system's bordered button, a raised fill with a hairline edge; the others
// set themselves apart as the desktop's own buttons do.
enum class ButtonRole {
    standard,
    // The main action of its screen or sheet: filled with the accent colour,
    // white text.
    prominent,
    // An action that deletes: red text.
    destructive,
    // A jump to another place: accent text without chrome.
    link,
};

enum class ControlSize { regular, small };

// The one place where buttons get their role and size. A styled button draws
// its colours from the tokens while it paints, so it follows the appearance.
namespace ButtonStyle {

// A tool button that opens its menu when pressed gets room for the menu's
// arrow inside its edge.
void apply(QAbstractButton& button, ButtonRole role = ButtonRole::standard, ControlSize size = ControlSize::regular);
// A symbol drawn as the button's icon in the colour of its text.
void setSymbol(QPushButton& button, const QString& symbol, int size);

// Standard and regular for a button never styled here.
ButtonRole role(const QAbstractButton& button);
ControlSize size(const QAbstractButton& button);

// The colour of the text of a button in `role`; none where the widget
// palette's button text is used.
std::optional<AdaptiveColor> textColor(ButtonRole role);
// The fill of a prominent button.
AdaptiveColor prominentFill();

}  // namespace ButtonStyle
