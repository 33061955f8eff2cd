/*
 * Checks how SysfsAttribute turns small kernel-style text files into strings and bounded integers,
 * with nullopt for whatever is missing, malformed or out of range. The first test feeds
 * parseInteger directly; the others write files into a temporary directory and read them by
 * directory and attribute name. That directory goes away with its QTemporaryDir, so each test sets
 * up its own files.
 */
#include "Platform/SysfsAttribute.h"

#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

TEST(SysfsAttribute, ParsesOnlyPlainDecimalNumbersInRange)
{
    struct Case {
        const char* text;
        std::optional<qint64> expected;
    };
    // Stricter than strtoll, which skips a leading plus and stops quietly at the first odd
    // character: here "12.5" is not 12 but nothing. The 23-digit number overflows 64 bits, while
    // the 13-digit ones fit and fail only on the bounds passed in.
    const Case cases[] = {
        {"0", 0},
        {"12600000", 12600000},
        {"-1500000", -1500000},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"abc", std::nullopt},
        {"12.5", std::nullopt},
        {"1e6", std::nullopt},
        {"0x10", std::nullopt},
        {"+4", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"-inf", std::nullopt},
        {"12 34", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"1000000000001", std::nullopt},  // beyond the caller's maximum
        {"-1000000000001", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SysfsAttribute::parseInteger(QByteArrayView(c.text), -SysfsAttribute::defaultMaximum,
                                               SysfsAttribute::defaultMaximum),
                  c.expected);
    }
    // The minimum applies to well-formed numbers too. In base 16, "05ac" needs no prefix, its
    // leading zero is harmless, and it gives 1452.
    EXPECT_EQ(SysfsAttribute::parseInteger("-1", 0, 10), std::nullopt);
    EXPECT_EQ(SysfsAttribute::parseInteger("05ac", 0, 0xffff, 16), 0x05ac);
    EXPECT_EQ(SysfsAttribute::parseInteger("-5ac", 0, 0xffff, 16), std::nullopt);
}

TEST(SysfsAttribute, ReadsTrimmedTextAndRefusesEverythingElse)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString node = dir.path();
    writeFile(node + QStringLiteral("/status"), "Not charging\n");
    writeFile(node + QStringLiteral("/voltage_now"), "  12600000 \n");
    writeFile(node + QStringLiteral("/current_now"), "-1500000\n");
    writeFile(node + QStringLiteral("/empty"), "");
    writeFile(node + QStringLiteral("/blank"), " \n\t\n");
    // The explicit length keeps the two NULs after the newline; the value must still read as 42.
    writeFile(node + QStringLiteral("/padded"), QByteArray("42\n\0\0", 5));
    writeFile(node + QStringLiteral("/idVendor"), "05ac\n");
    ASSERT_TRUE(QDir(node).mkdir(QStringLiteral("subdir")));
    // Created without a writer, so an ordinary blocking open for reading would wait on it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(node + QStringLiteral("/fifo")).constData(), 0600), 0);

    EXPECT_EQ(SysfsAttribute::text(node, u"status"), QStringLiteral("Not charging"));
    EXPECT_EQ(SysfsAttribute::integer(node, u"voltage_now", 0, 100'000'000), 12600000);
    EXPECT_EQ(SysfsAttribute::integer(node, u"current_now", -100'000'000, 100'000'000), -1500000);
    // A readable number of the wrong sign or above the given maximum is absent, not clamped.
    EXPECT_EQ(SysfsAttribute::unsignedInteger(node, u"current_now"), std::nullopt);
    EXPECT_EQ(SysfsAttribute::unsignedInteger(node, u"voltage_now", 1000), std::nullopt);
    EXPECT_EQ(SysfsAttribute::unsignedInteger(node, u"padded"), 42);
    EXPECT_EQ(SysfsAttribute::hexadecimal(node, u"idVendor", 0xffff), 0x05ac);

    // A FIFO would block a plain read for ever; it must be refused at once.
    for (const char16_t* name : {u"empty", u"blank", u"missing", u"subdir", u"fifo"}) {
        // A file holding only whitespace counts as absent rather than as an empty string.
        SCOPED_TRACE(QString::fromUtf16(name).toStdString());
        EXPECT_EQ(SysfsAttribute::text(node, name), std::nullopt);
        EXPECT_EQ(SysfsAttribute::unsignedInteger(node, name), std::nullopt);
    }
    EXPECT_EQ(SysfsAttribute::text(node + QStringLiteral("/gone"), u"status"), std::nullopt);
}

TEST(SysfsAttribute, ReadsAtMostOnePage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.filePath(QStringLiteral("model")), QByteArray(10000, 'x'));
    const auto text = SysfsAttribute::text(dir.path(), u"model");
    ASSERT_TRUE(text);
    // Longer content is cut at 4096 bytes, not refused, so callers get a prefix.
    EXPECT_EQ(text->size(), 4096);
}
