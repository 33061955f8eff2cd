#pragma once

#include <QFont>
#include <QString>

enum class FontWeight { regular, medium, semibold, bold, heavy };

// A font of the UI family at a fixed pixel size (one design point is one
// device-independent pixel). `tabularDigits` asks for digits of one width:
// draw such text with `TabularText`, since the family's own digits differ.
struct FontToken {
    int pixelSize = 13;
    FontWeight weight = FontWeight::regular;
    bool tabularDigits = false;

    QFont font() const;
    operator QFont() const { return font(); }

    bool operator==(const FontToken&) const = default;
};

QFont::Weight qtWeight(FontWeight weight);
// The UI family: Inter, whose medium and semibold weights are real faces.
QString uiFontFamily();
// A UI font of any size and weight, for the few texts no token names.
QFont uiFont(int pixelSize, FontWeight weight = FontWeight::regular);
