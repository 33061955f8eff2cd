/*
 * Turns the weights and sizes of the design into QFont objects of one family.
 */
#include "DesignSystem/FontToken.h"

QFont::Weight qtWeight(FontWeight weight)
{
    switch (weight) {
    case FontWeight::regular: return QFont::Normal;
    case FontWeight::medium: return QFont::Medium;
    case FontWeight::semibold: return QFont::DemiBold;
    case FontWeight::bold: return QFont::Bold;
    case FontWeight::heavy: return QFont::ExtraBold;
    }
    // Fallback for a value that matches no case.
    return QFont::Normal;
}

QString uiFontFamily() { return QStringLiteral("Inter"); }

QFont uiFont(int pixelSize, FontWeight weight)
{
    QFont font(uiFontFamily());
    font.setPixelSize(pixelSize);
    font.setWeight(qtWeight(weight));
    // Hinting would pull stems to whole pixels and change widths with the size.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Only size and weight reach the QFont; tabularDigits is left to the code that draws the text.
QFont FontToken::font() const { return uiFont(pixelSize, weight); }
