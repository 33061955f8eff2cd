/*
 * Holds the animation switch as an atomic flag; relaxed order is enough because no other data is
 * published through it.
 */
#include "DesignSystem/OC.h"

#include <atomic>

namespace {
std::atomic<bool> g_animationsEnabled{true};
}

bool OC::Motion::animationsEnabled() { return g_animationsEnabled.load(std::memory_order_relaxed); }

void OC::Motion::setAnimationsEnabled(bool enabled) { g_animationsEnabled.store(enabled, std::memory_order_relaxed); }
