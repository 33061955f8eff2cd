#pragma once

#include "DesignSystem/ColorScheme.h"

// Sets the appearance for the duration of one test and puts the previous one
// back, also when an assertion ends the test early.
class SchemeScope {
public:
    explicit SchemeScope(ColorScheme scheme) : m_previous(ActiveScheme::current())
    {
        ActiveScheme::instance().set(scheme);
    }
    ~SchemeScope() { ActiveScheme::instance().set(m_previous); }
    SchemeScope(const SchemeScope&) = delete;
    SchemeScope& operator=(const SchemeScope&) = delete;

private:
    ColorScheme m_previous;
};
