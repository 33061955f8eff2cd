/*
 * Stores a new scheme before announcing it, so slots calling current() already read it.
 */
#include "DesignSystem/ColorScheme.h"

ActiveScheme& ActiveScheme::instance()
{
    static ActiveScheme scheme;
    return scheme;
}

void ActiveScheme::set(ColorScheme scheme)
{
    if (scheme == m_scheme)
        return;
    m_scheme = scheme;
    emit changed(scheme);
}
