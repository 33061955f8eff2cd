/*
 * Turns the tones chosen by screen rules into palette colours; a value outside the enumeration
 * falls back to gray.
 */
#include "Features/Common/ToneColor.h"

#include "DesignSystem/OC.h"

AdaptiveColor toneColor(Tone tone)
{
    switch (tone) {
    case Tone::green: return OC::Palette::green;
    case Tone::orange: return OC::Palette::orange;
    case Tone::red: return OC::Palette::red;
    case Tone::electric: return OC::Palette::electric;
    case Tone::gray: return OC::Palette::gray;
    }
    return OC::Palette::gray;
}
