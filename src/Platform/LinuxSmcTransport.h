#pragma once

#include "Platform/SmcTransport.h"

// Linux offers no user client that speaks the controller's key protocol, so
// the service is never found and every read stays absent.
class LinuxSmcTransport final : public SmcTransport {
public:
    std::optional<Opened> open() override;
    qint32 callStructMethod(quint32 connection, quint32 selector, const Block& input, Block& output) override;
    void close(quint32 connection) override;
};
