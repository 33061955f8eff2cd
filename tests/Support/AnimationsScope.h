#pragma once

#include "DesignSystem/OC.h"

// Turns the application's animations on or off for the duration of one test
// and restores the previous choice, also when an assertion ends the test early.
class AnimationsScope {
public:
    explicit AnimationsScope(bool enabled) : m_previous(OC::Motion::animationsEnabled())
    {
        OC::Motion::setAnimationsEnabled(enabled);
    }
    ~AnimationsScope() { OC::Motion::setAnimationsEnabled(m_previous); }
    AnimationsScope(const AnimationsScope&) = delete;
    AnimationsScope& operator=(const AnimationsScope&) = delete;

private:
    bool m_previous;
};
