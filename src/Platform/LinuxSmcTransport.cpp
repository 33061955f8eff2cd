#include "Platform/LinuxSmcTransport.h"

namespace {
// The registry's "unsupported" return code, for a call that cannot be made.
constexpr qint32 unsupported = static_cast<qint32>(0xE00002C7);
}  // namespace

std::optional<SmcTransport::Opened> LinuxSmcTransport::open() { return std::nullopt; }

qint32 LinuxSmcTransport::callStructMethod(quint32, quint32, const Block&, Block&) { return unsupported; }

void LinuxSmcTransport::close(quint32) {}
