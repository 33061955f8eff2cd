/*
 * Maps each kind of provenance to a palette colour.
 */
#include "DesignSystem/DataSourceColor.h"

#include "DesignSystem/OC.h"

AdaptiveColor color(DataSource source)
{
    switch (source) {
    case DataSource::measured: return OC::Palette::green;
    case DataSource::calculated: return OC::Palette::electric;
    case DataSource::estimated: return OC::Palette::orange;
    case DataSource::manual: return OC::Palette::violet;
    case DataSource::unavailable: return OC::Palette::gray;
    }
    // Reached only by a value outside the cases above, which then looks like unavailable.
    return OC::Palette::gray;
}
