#pragma once

#include "Platform/LogChannel.h"

// The five log channels, created once each on first use.
namespace Log {
QString subsystem();
const LogChannel& monitoring();
const LogChannel& providers();
const LogChannel& persistence();
const LogChannel& alerts();
const LogChannel& app();
}  // namespace Log
