/*
 * Keeps one scheme for the process and stores a new one before signalling, so slots that read
 * current() see it.
 */
#include "DesignSystem/DesktopScheme.h"

DesktopScheme& DesktopScheme::instance()
{
    static DesktopScheme scheme;
    return scheme;
}

void DesktopScheme::set(ColorScheme scheme)
{
    if (scheme == m_scheme)
        return;
    m_scheme = scheme;
    emit changed(scheme);
}
