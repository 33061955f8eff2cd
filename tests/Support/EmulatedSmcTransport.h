/*
 * Answers controller calls from a table of keys that the test fills in. The transport shares
 * ownership of the test's state, so recorded exchanges and closed connections can still be read
 * after the transport is gone. Each call goes through an overlap check, is recorded, and is then
 * answered from the table; a failure shows either as the return value or in the result byte at
 * offset 40.
 */
#pragma once

#include "Platform/SmcTransport.h"

#include <QtEndian>

#include <atomic>
#include <bit>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A system management controller in software, speaking the user client's
// 80-byte protocol: command 9 describes a key (size at offset 28, type at 32),
// command 5 returns its bytes (from offset 48). Every exchange is recorded
// byte for byte. The test keeps the shared state; the client owns the transport.
struct EmulatedSmc {
    struct Key {
        quint32 type = 0;
        quint32 size = 0;
        std::array<quint8, 32> bytes{};
        qint32 infoCallReturn = 0;  // non-zero: the structure call itself fails
        qint32 readCallReturn = 0;
        quint8 readResult = 0;  // non-zero: the controller refuses the read
    };
    struct Exchange {
        quint32 connection;
        quint32 selector;
        SmcTransport::Block input;
    };

    static constexpr quint8 keyNotFound = 0x84;

    std::optional<SmcTransport::Opened> openAnswer = SmcTransport::Opened{0, 0x1234};
    std::map<quint32, Key> keys;
    std::vector<Exchange> exchanges;
    std::vector<quint32> closed;
    std::atomic<int> busy{0};
    std::atomic<bool> overlapped{false};
    std::mutex recordLock;

    static quint32 code(const char (&text)[5])
    {
        // The first character lands in the top byte, so "flt " becomes 0x666c7420. The quint8
        // casts keep a character above 0x7f from sign-extending over the others.
        return (quint32(quint8(text[0])) << 24) | (quint32(quint8(text[1])) << 16) | (quint32(quint8(text[2])) << 8)
               | quint32(quint8(text[3]));
    }

    void addFloat(const char (&name)[5], float value)
    {
        Key key;
        key.type = code("flt ");
        key.size = 4;
        // 1.0f has the bits 0x3f800000 and is stored as 00 00 80 3f.
        qToLittleEndian(std::bit_cast<quint32>(value), key.bytes.data());
        keys[code(name)] = key;
    }

    void addRaw(const char (&name)[5], const char (&type)[5], quint32 size, std::array<quint8, 4> firstBytes)
    {
        Key key;
        key.type = code(type);
        // Reported as given, without a check against the 32 bytes held; those after the first four
        // stay zero.
        key.size = size;
        std::copy(firstBytes.begin(), firstBytes.end(), key.bytes.begin());
        keys[code(name)] = key;
    }

    std::size_t exchangeCount()
    {
        const std::lock_guard guard(recordLock);
        return exchanges.size();
    }
};

class EmulatedSmcTransport final : public SmcTransport {
public:
    explicit EmulatedSmcTransport(std::shared_ptr<EmulatedSmc> smc) : m_smc(std::move(smc)) {}

    std::optional<Opened> open() override { return m_smc->openAnswer; }

    qint32 callStructMethod(quint32 connection, quint32 selector, const Block& input, Block& output) override
    {
        // fetch_add returns the count before this call, so anything but 0 means another call is
        // still inside. Once set, the flag stays set.
        if (m_smc->busy.fetch_add(1) != 0)
            m_smc->overlapped = true;
        const qint32 answer = exchange(connection, selector, input, output);
        m_smc->busy.fetch_sub(1);
        return answer;
    }

    void close(quint32 connection) override { m_smc->closed.push_back(connection); }

private:
    qint32 exchange(quint32 connection, quint32 selector, const Block& input, Block& output)
    {
        {
            // The lock covers the record only; the key table is read without it, so fill the table
            // before other threads start calling.
            const std::lock_guard guard(m_smc->recordLock);
            m_smc->exchanges.push_back({connection, selector, input});
        }
        const quint32 keyCode = qFromLittleEndian<quint32>(input.data());
        const quint8 command = input[42];
        output.fill(0);
        qToLittleEndian(keyCode, output.data());
        const auto found = m_smc->keys.find(keyCode);
        if (found == m_smc->keys.end()) {
            // The call itself succeeds; the caller learns of the missing key only from this byte.
            output[40] = EmulatedSmc::keyNotFound;
            return 0;
        }
        const EmulatedSmc::Key& key = found->second;
        if (command == 9) {
            if (key.infoCallReturn != 0)
                return key.infoCallReturn;
            qToLittleEndian(key.size, output.data() + 28);
            qToLittleEndian(key.type, output.data() + 32);
            return 0;
        }
        if (command == 5) {
            if (key.readCallReturn != 0)
                return key.readCallReturn;
            output[40] = key.readResult;
            // All 32 bytes are copied whatever the key's size, filling offsets 48 to 79. A refused
            // read leaves them zero.
            if (key.readResult == 0)
                std::copy(key.bytes.begin(), key.bytes.end(), output.begin() + 48);
            return 0;
        }
        output[40] = 0x82;  // unknown command
        return 0;
    }

    std::shared_ptr<EmulatedSmc> m_smc;
};
