#pragma once

#include <QtGlobal>

#include <array>
#include <optional>

// The user client of the system management controller ("AppleSMC"): one
// open, 80-byte structure calls, one close. Implementations must allow calls
// from any thread; the client serialises its own exchanges.
class SmcTransport {
public:
    using Block = std::array<quint8, 80>;

    struct Opened {
        qint32 result = 0;       // the open call's result; 0 when the connection is open
        quint32 connection = 0;  // the handle, meaningful only when result is 0
    };

    virtual ~SmcTransport() = default;

    // Looks up the first "AppleSMC" service and opens its user client with
    // connection type 0. Absent when there is no such service.
    virtual std::optional<Opened> open() = 0;
    // One structure call: `input` goes in, `output` is written back. Returns
    // the call's result code, 0 on success.
    virtual qint32 callStructMethod(quint32 connection, quint32 selector, const Block& input, Block& output) = 0;
    virtual void close(quint32 connection) = 0;
};
