/*
 * Reads a float from the controller with two commands sent as 80-byte blocks: one asks for the
 * key's type and size, the next for its bytes. Param converts between fields and block, call()
 * makes one exchange, and floatValue() runs the pair under m_lock. The constructor settles
 * m_openResult and m_connection, and no later method changes them, so floatValue() can test the
 * result before it locks.
 */
#include "Infrastructure/System/SMC.h"

#include "Platform/LinuxSmcTransport.h"
#include "Platform/Log.h"

#include <QtEndian>

#include <bit>

namespace {

// Byte positions within the block, used by both toBytes() and fromBytes(), so the two stay mirror
// images. The value bytes start at 48 and fill the last 32 of the 80 bytes.
constexpr qsizetype keyOffset = 0;
constexpr qsizetype valueSizeOffset = 28;
constexpr qsizetype valueTypeOffset = 32;
constexpr qsizetype valueAttributesOffset = 36;
constexpr qsizetype resultOffset = 40;
constexpr qsizetype commandOffset = 42;
constexpr qsizetype valueBytesOffset = 48;

void putWord(SmcTransport::Block& block, qsizetype offset, quint32 value)
{
    qToLittleEndian(value, block.data() + offset);
}

quint32 word(const SmcTransport::Block& block, qsizetype offset)
{
    return qFromLittleEndian<quint32>(block.data() + offset);
}

}  // namespace

SmcTransport::Block SMC::Param::toBytes() const
{
    // Value-initialized, so the gaps between the fields go out as zeros.
    SmcTransport::Block block{};
    putWord(block, keyOffset, key);
    putWord(block, valueSizeOffset, valueSize);
    putWord(block, valueTypeOffset, valueType);
    block[valueAttributesOffset] = valueAttributes;
    block[resultOffset] = result;
    block[commandOffset] = command;
    std::copy(valueBytes.begin(), valueBytes.end(), block.begin() + valueBytesOffset);
    return block;
}

SMC::Param SMC::Param::fromBytes(const SmcTransport::Block& bytes)
{
    Param param;
    param.key = word(bytes, keyOffset);
    param.valueSize = word(bytes, valueSizeOffset);
    param.valueType = word(bytes, valueTypeOffset);
    param.valueAttributes = bytes[valueAttributesOffset];
    param.result = bytes[resultOffset];
    param.command = bytes[commandOffset];
    // Copies up to the end of the block, so valueBytes must be as long as what follows offset 48;
    // a longer block would write past the array.
    std::copy(bytes.begin() + valueBytesOffset, bytes.end(), param.valueBytes.begin());
    return param;
}

SMC& SMC::shared()
{
    static SMC client(std::make_unique<LinuxSmcTransport>());
    return client;
}

SMC::SMC(std::unique_ptr<SmcTransport> transport) : m_transport(std::move(transport))
{
    // A null transport is treated like a missing service: m_openResult keeps notOpened and
    // m_connection stays 0.
    const auto opened = m_transport ? m_transport->open() : std::nullopt;
    if (!opened)
        return;  // no controller service: reads stay absent, nothing to report
    m_openResult = opened->result;
    if (m_openResult == 0)
        m_connection = opened->connection;
    else
        Log::monitoring().notice(u"AppleSMC no disponible: %{public}d", {m_openResult});
}

SMC::~SMC()
{
    // A nonzero connection implies that open() succeeded on a transport that exists, so
    // m_transport is not null here.
    if (m_connection != 0)
        m_transport->close(m_connection);
}

quint32 SMC::fourCC(QByteArrayView text)
{
    quint32 code = 0;
    // Big-endian packing, first character highest: "flt " becomes 0x666C7420. The cast to quint8
    // keeps a byte above 0x7F from being sign-extended into the higher bits.
    for (const char c : text)
        code = (code << 8) + static_cast<quint8>(c);
    return code;
}

std::optional<SMC::Param> SMC::call(const Param& input) const
{
    SmcTransport::Block output{};
    if (m_transport->callStructMethod(m_connection, structSelector, input.toBytes(), output) != 0)
        return std::nullopt;
    return Param::fromBytes(output);
}

std::optional<double> SMC::floatValue(const QString& key) const
{
    // Also covers a client that found no service, since notOpened is 5 and not zero.
    if (m_openResult != 0)
        return std::nullopt;
    const QByteArray utf8 = key.toUtf8();
    if (utf8.size() != 4)
        return std::nullopt;

    // Held across both commands, so that two threads' exchanges on this connection do not mix.
    const std::lock_guard guard(m_lock);
    Param info;
    info.key = fourCC(utf8);
    info.command = readKeyInfoCommand;
    const auto described = call(info);
    // Two levels can fail: the transport, which leaves no answer, and the controller, which
    // answers with a nonzero result.
    if (!described || described->result != 0)
        return std::nullopt;
    if (described->valueType != fourCC("flt ") || described->valueSize != 4)
        return std::nullopt;

    Param read;
    read.key = info.key;
    read.valueSize = 4;
    read.command = readBytesCommand;
    const auto value = call(read);
    if (!value || value->result != 0)
        return std::nullopt;

    // The value is little-endian like the rest of the block: the bytes 00 00 A0 41 give
    // 0x41A00000, which is 20.0.
    const quint32 bits = qFromLittleEndian<quint32>(value->valueBytes.data());
    // All exponent bits set: an infinity or a NaN.
    if ((bits & 0x7F800000u) == 0x7F800000u)
        return std::nullopt;
    return static_cast<double>(std::bit_cast<float>(bits));
}
