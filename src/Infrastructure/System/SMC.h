#pragma once

#include "Platform/SmcTransport.h"

#include <QByteArrayView>
#include <QString>

#include <array>
#include <memory>
#include <mutex>
#include <optional>

// The client of the system management controller that reads the charger's
// real-time input keys ("PDTR" W, "VD0R" V, "ID0R" A). The process has one,
// shared(); tests build their own over an emulated transport. The connection
// is opened once, at creation, and closed when the client goes away.
class SMC final {
public:
    // The 80-byte block exchanged with the user client, little-endian.
    struct Param {
        quint32 key = 0;                      // offset 0
        quint32 valueSize = 0;                // offset 28
        quint32 valueType = 0;                // offset 32
        quint8 valueAttributes = 0;           // offset 36
        quint8 result = 0;                    // offset 40, 0 is success
        quint8 command = 0;                   // offset 42
        std::array<quint8, 32> valueBytes{};  // offset 48

        // Fields not named above are zero.
        SmcTransport::Block toBytes() const;
        static Param fromBytes(const SmcTransport::Block& bytes);

        bool operator==(const Param&) const = default;
    };

    static constexpr quint32 structSelector = 2;
    static constexpr quint8 readKeyInfoCommand = 9;
    static constexpr quint8 readBytesCommand = 5;
    // The result code kept from creation until an open is attempted.
    static constexpr qint32 notOpened = 5;

    // The process's client over the system's transport, created and opened
    // on first use (thread-safe, once).
    static SMC& shared();

    explicit SMC(std::unique_ptr<SmcTransport> transport);
    ~SMC();
    SMC(const SMC&) = delete;
    SMC& operator=(const SMC&) = delete;

    // The key's value when the key is exactly four UTF-8 bytes, the
    // connection is open, the controller describes the key as a four-byte
    // "flt " value, both commands succeed and the number is finite; absent
    // otherwise. Never logs. Callable from any thread.
    std::optional<double> floatValue(const QString& key) const;

    qint32 openResult() const { return m_openResult; }
    quint32 connection() const { return m_connection; }

private:
    static quint32 fourCC(QByteArrayView text);
    std::optional<Param> call(const Param& input) const;

    mutable std::mutex m_lock;
    std::unique_ptr<SmcTransport> m_transport;
    quint32 m_connection = 0;
    qint32 m_openResult = notOpened;
};
