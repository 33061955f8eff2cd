/*
 * Checks the SMC client that reads float keys from a controller, using an emulated one that
 * records what it is asked. A read takes two exchanges of a fixed-size block: the first asks for
 * the key's type and size, the second for its bytes. Failure at any step gives nullopt and ends
 * the read. The later tests cover opening, closing, logging, concurrent use and the byte layout
 * that SMC::Param gives the block.
 */
#include "Infrastructure/System/SMC.h"

#include "Support/EmulatedSmcTransport.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace {

// The test and the transport share the emulated controller, so its records can still be examined
// after the client is destroyed. Keys and the open answer are set before client() is called.
struct SmcFixture : ::testing::Test {
    std::shared_ptr<EmulatedSmc> emulated = std::make_shared<EmulatedSmc>();

    std::unique_ptr<SMC> client() { return std::make_unique<SMC>(std::make_unique<EmulatedSmcTransport>(emulated)); }
};

// Builds a block that is zero except at the given offsets, so comparing with it also proves that
// no other byte was set.
SmcTransport::Block blockWith(std::initializer_list<std::pair<int, quint8>> bytes)
{
    SmcTransport::Block block{};
    for (const auto& [offset, value] : bytes)
        block[offset] = value;
    return block;
}

}  // namespace

TEST_F(SmcFixture, ReadsAFloatKeyWithTwoExactExchanges)
{
    emulated->addRaw("PDTR", "flt ", 4, {0x00, 0x00, 0x80, 0x3F});
    const auto smc = client();
    EXPECT_EQ(smc->openResult(), 0);
    EXPECT_EQ(smc->floatValue(QStringLiteral("PDTR")), 1.0);

    // The two requests differ in the command at offset 42, 9 for the key's info and 5 for its
    // bytes. The second also carries the size learned from the first, 4, at offset 28.
    ASSERT_EQ(emulated->exchanges.size(), 2u);
    // "PDTR" packs to 0x50445452, stored little-endian.
    const auto info = blockWith({{0, 0x52}, {1, 0x54}, {2, 0x44}, {3, 0x50}, {42, 9}});
    const auto read = blockWith({{0, 0x52}, {1, 0x54}, {2, 0x44}, {3, 0x50}, {28, 4}, {42, 5}});
    EXPECT_EQ(emulated->exchanges[0].input, info);
    EXPECT_EQ(emulated->exchanges[1].input, read);
    for (const auto& exchange : emulated->exchanges) {
        EXPECT_EQ(exchange.selector, 2u);
        EXPECT_EQ(exchange.connection, 0x1234u);
    }
}

TEST_F(SmcFixture, DecodesLittleEndianSinglePrecision)
{
    // The bytes run from lowest to highest: 00 00 80 3F is 0x3F800000, which is 1.0.
    emulated->addRaw("ONE ", "flt ", 4, {0x00, 0x00, 0x80, 0x3F});
    emulated->addRaw("INF ", "flt ", 4, {0x00, 0x00, 0x80, 0x7F});
    emulated->addRaw("NINF", "flt ", 4, {0x00, 0x00, 0x80, 0xFF});
    emulated->addRaw("NAN ", "flt ", 4, {0x00, 0x00, 0xC0, 0x7F});
    emulated->addRaw("NEG0", "flt ", 4, {0x00, 0x00, 0x00, 0x80});
    emulated->addFloat("VD0R", 20.25f);
    emulated->addFloat("ID0R", -0.5f);
    const auto smc = client();

    EXPECT_EQ(smc->floatValue(QStringLiteral("ONE ")), 1.0);
    // Infinities and NaN decode properly but are no usable reading, so they are reported as
    // absent.
    EXPECT_EQ(smc->floatValue(QStringLiteral("INF ")), std::nullopt);
    EXPECT_EQ(smc->floatValue(QStringLiteral("NINF")), std::nullopt);
    EXPECT_EQ(smc->floatValue(QStringLiteral("NAN ")), std::nullopt);
    const auto negativeZero = smc->floatValue(QStringLiteral("NEG0"));
    ASSERT_TRUE(negativeZero);
    EXPECT_EQ(*negativeZero, 0.0);
    // Negative zero equals 0.0 in a comparison, so only the sign bit shows that it was kept.
    EXPECT_TRUE(std::signbit(*negativeZero));
    // 20.25 and -0.5 are exact in single precision, so widening them to double allows an exact
    // comparison.
    EXPECT_EQ(smc->floatValue(QStringLiteral("VD0R")), 20.25);
    EXPECT_EQ(smc->floatValue(QStringLiteral("ID0R")), -0.5);
}

TEST_F(SmcFixture, KeysThatAreNotFourBytesNeverReachTheController)
{
    emulated->addFloat("PDTR", 1.0f);
    const auto smc = client();
    // The length that counts is in bytes. The last key has four characters but takes five bytes in
    // UTF-8, so counting characters would let it through.
    for (const QString& key : {QStringLiteral("PDT"), QStringLiteral("PDTRX"), QString(), QStringLiteral("PDTñ")}) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(smc->floatValue(key), std::nullopt);
    }
    EXPECT_TRUE(emulated->exchanges.empty());
}

TEST_F(SmcFixture, KeysOfAnotherTypeOrSizeStopAfterTheFirstExchange)
{
    // The first key has another type, the second has the right type but is 8 bytes long. Either
    // mismatch is known from the info reply, so the bytes are never requested.
    emulated->addRaw("B0AC", "ui16", 2, {0x10, 0x00, 0, 0});
    emulated->addRaw("WIDE", "flt ", 8, {0x00, 0x00, 0x80, 0x3F});
    const auto smc = client();
    EXPECT_EQ(smc->floatValue(QStringLiteral("B0AC")), std::nullopt);
    EXPECT_EQ(emulated->exchanges.size(), 1u);
    EXPECT_EQ(smc->floatValue(QStringLiteral("WIDE")), std::nullopt);
    EXPECT_EQ(emulated->exchanges.size(), 2u);
}

TEST_F(SmcFixture, FailedExchangesAnswerAbsent)
{
    emulated->addFloat("CALL", 3.0f);
    emulated->keys[EmulatedSmc::code("CALL")].infoCallReturn = -536870212;
    emulated->addFloat("READ", 3.0f);
    emulated->keys[EmulatedSmc::code("READ")].readCallReturn = -536870212;
    emulated->addFloat("REFU", 3.0f);
    emulated->keys[EmulatedSmc::code("REFU")].readResult = 0x85;
    const auto smc = client();

    // The exchange counts are running totals. A failed info step costs one exchange (MISS, CALL)
    // and a failed read step costs two (READ, REFU), which gives 1, 2, 4 and 6. Nothing is
    // retried.
    EXPECT_EQ(smc->floatValue(QStringLiteral("MISS")), std::nullopt);  // controller: key not found
    EXPECT_EQ(emulated->exchanges.size(), 1u);
    EXPECT_EQ(smc->floatValue(QStringLiteral("CALL")), std::nullopt);
    EXPECT_EQ(emulated->exchanges.size(), 2u);
    EXPECT_EQ(smc->floatValue(QStringLiteral("READ")), std::nullopt);
    EXPECT_EQ(emulated->exchanges.size(), 4u);
    EXPECT_EQ(smc->floatValue(QStringLiteral("REFU")), std::nullopt);
    EXPECT_EQ(emulated->exchanges.size(), 6u);
}

TEST_F(SmcFixture, WithoutAServiceNothingIsLoggedOrAsked)
{
    LogCapture log;
    // With no service there is no connection either, so the client has nothing to close. This
    // counts as a normal state and stays out of the log, unlike a failed open.
    emulated->openAnswer = std::nullopt;
    emulated->addFloat("PDTR", 1.0f);
    {
        const auto smc = client();
        EXPECT_EQ(smc->openResult(), 5);
        EXPECT_EQ(smc->connection(), 0u);
        EXPECT_EQ(smc->floatValue(QStringLiteral("PDTR")), std::nullopt);
    }
    EXPECT_TRUE(emulated->exchanges.empty());
    EXPECT_TRUE(emulated->closed.empty());
    EXPECT_TRUE(log.lines.isEmpty());
}

TEST_F(SmcFixture, AFailedOpenIsLoggedOnceAndKept)
{
    LogCapture log;
    emulated->openAnswer = SmcTransport::Opened{-536870201, 0};
    emulated->addFloat("PDTR", 1.0f);
    {
        const auto smc = client();
        EXPECT_EQ(smc->openResult(), -536870201);
        // Two reads follow the failed open to show that neither tries to open again nor adds a
        // second log line.
        EXPECT_EQ(smc->floatValue(QStringLiteral("PDTR")), std::nullopt);
        EXPECT_EQ(smc->floatValue(QStringLiteral("PDTR")), std::nullopt);
    }
    EXPECT_TRUE(emulated->exchanges.empty());
    EXPECT_TRUE(emulated->closed.empty());
    // The log is compared after the client is gone, so a line written during its destruction would
    // be noticed too.
    EXPECT_EQ(log.lines, (QList<LogLine>{{QStringLiteral("monitoring"), LogLevel::notice,
                                          QStringLiteral("AppleSMC no disponible: -536870201")}}));
}

TEST_F(SmcFixture, ClosesItsConnectionWhenItGoesAway)
{
    // Resetting the temporary pointer destroys the client at once, and the handle it got on
    // opening must be closed exactly once.
    client().reset();
    EXPECT_EQ(emulated->closed, std::vector<quint32>{0x1234u});
}

TEST_F(SmcFixture, ConcurrentReadsAreSerialised)
{
    emulated->addFloat("PDTR", 61.5f);
    emulated->addFloat("VD0R", 20.0f);
    const auto smc = client();
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                // Neighbouring threads start on different keys and then alternate. If two reads
                // mixed their exchanges, one could receive the other key's value, 20.0 in place of
                // 61.5.
                const bool power = (i + t) % 2 == 0;
                const auto value = smc->floatValue(power ? QStringLiteral("PDTR") : QStringLiteral("VD0R"));
                if (value != (power ? 61.5 : 20.0))
                    ++wrong;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_FALSE(emulated->overlapped);
    // Six threads make 200 reads of two exchanges each, 2400 in all, so none was dropped or
    // repeated.
    EXPECT_EQ(emulated->exchangeCount(), 6u * 200u * 2u);
}

TEST(SmcParam, LaysOutEveryFieldAtItsOffset)
{
    SMC::Param param;
    param.key = 0x50445452;
    param.valueSize = 4;
    // The type is packed like a key: 0x666C7420 spells "flt " and is stored from its lowest byte,
    // 0x20 at offset 32, up to 0x66 at offset 35.
    param.valueType = 0x666C7420;
    param.valueAttributes = 0xD0;
    param.result = 0x84;
    param.command = 5;
    param.valueBytes[0] = 0xAA;
    param.valueBytes[31] = 0xBB;
    const auto bytes = param.toBytes();
    const auto expected = blockWith({{0, 0x52},
                                     {1, 0x54},
                                     {2, 0x44},
                                     {3, 0x50},
                                     {28, 4},
                                     {32, 0x20},
                                     {33, 0x74},
                                     {34, 0x6C},
                                     {35, 0x66},
                                     {36, 0xD0},
                                     {40, 0x84},
                                     {42, 5},
                                     {48, 0xAA},
                                     {79, 0xBB}});
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(SMC::Param::fromBytes(bytes), param);

    // Bytes outside the named fields carry no meaning when read back.
    auto noisy = bytes;
    // These offsets lie between or after the named fields. Filling them must not change the parsed
    // value, so a reply with leftovers there still compares equal.
    for (int offset : {4, 9, 10, 12, 27, 37, 38, 41, 43, 44, 47})
        noisy[offset] = 0xEE;
    EXPECT_EQ(SMC::Param::fromBytes(noisy), param);
}

TEST(SmcShared, TheLinuxClientFindsNoController)
{
    LogCapture log;
    EXPECT_EQ(&SMC::shared(), &SMC::shared());
    // This is the same result as when the emulated controller offers no service, and it is equally
    // silent.
    EXPECT_EQ(SMC::shared().openResult(), 5);
    EXPECT_EQ(SMC::shared().floatValue(QStringLiteral("PDTR")), std::nullopt);
    EXPECT_TRUE(log.lines.isEmpty());
}
