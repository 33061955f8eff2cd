/*
 * Checks that PropertyList writes Qt values as property lists and reads them back with values and
 * types intact, and that input it cannot represent or decode gives an empty result. Round trips
 * start from everyType(), pass through xmlDocument and readDictionary, and end in expectSameTyped.
 * Binary input comes from re-encoding that XML or from sample builders, and some of it is then
 * damaged on purpose. Later tests pin the limits on nesting and size, the conversions of
 * normalized, and entity decoding, for which xmlWith wraps a fragment in a complete document.
 */
#include "Platform/PropertyList.h"

#include "Support/PropertyListSamples.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QPoint>

#include <clocale>
#include <cmath>
#include <limits>

using namespace PropertyListSamples;

namespace {

// Several values are easy to alter in a round trip: 0.1 + 0.2 is 0.30000000000000004 and needs 17
// significant digits, 5.0 must not return as an integer, and the blob states its length of 6
// because it begins with a NUL. Integers are qint64 and the date is UTC in whole seconds, to match
// the form that reading yields.
QVariantMap everyType()
{
    return {
        {QStringLiteral("flag"), true},
        {QStringLiteral("count"), qint64(-42)},
        {QStringLiteral("huge"), std::numeric_limits<qint64>::max()},
        {QStringLiteral("ratio"), 0.1 + 0.2},
        {QStringLiteral("whole"), 5.0},
        {QStringLiteral("infinite"), std::numeric_limits<double>::infinity()},
        {QStringLiteral("name"), QStringLiteral("Cargador «Ñandú» <&> \"€\" 😀")},
        {QStringLiteral("empty"), QString()},
        {QStringLiteral("blob"), QByteArray("\x00\x01\xFFxyz", 6)},
        {QStringLiteral("when"), QDateTime(QDate(2024, 3, 1), QTime(12, 30, 15), Qt::UTC)},
        {QStringLiteral("list"), QVariantList{QStringLiteral("a"), qint64(1), QVariantList{}, QVariantMap{}}},
        {QStringLiteral("nested"), QVariantMap{{QStringLiteral("inner"), QVariantList{false, 2.5}}}},
    };
}

// Same values and the same type at every level.
void expectSameTyped(const QVariant& actual, const QVariant& expected, const QString& path)
{
    // The type comes first because QVariant converts freely: a qint64 5 would otherwise pass for
    // the double 5.0. A failed ASSERT leaves only this level of the recursion, so siblings are
    // still compared.
    ASSERT_EQ(actual.typeId(), expected.typeId()) << path.toStdString();
    if (expected.typeId() == QMetaType::QVariantList) {
        const QVariantList a = actual.toList(), e = expected.toList();
        ASSERT_EQ(a.size(), e.size()) << path.toStdString();
        for (qsizetype i = 0; i < e.size(); ++i)
            expectSameTyped(a[i], e[i], path + QLatin1Char('/') + QString::number(i));
    } else if (expected.typeId() == QMetaType::QVariantMap) {
        const QVariantMap a = actual.toMap(), e = expected.toMap();
        // With equal keys assured, value() below cannot hide a missing entry behind an invalid
        // QVariant.
        ASSERT_EQ(a.keys(), e.keys()) << path.toStdString();
        for (auto it = e.cbegin(); it != e.cend(); ++it)
            expectSameTyped(a.value(it.key()), it.value(), path + QLatin1Char('/') + it.key());
    } else if (expected.typeId() == QMetaType::Double) {
        // Exact comparison, which infinity passes and NaN never could; NaN has its own test.
        EXPECT_EQ(actual.toDouble(), expected.toDouble()) << path.toStdString();
    } else {
        EXPECT_EQ(actual, expected) << path.toStdString();
    }
}

}  // namespace

TEST(PropertyList, XmlRoundTripKeepsValuesAndTypes)
{
    const auto xml = PropertyList::xmlDocument(everyType());
    ASSERT_TRUE(xml);
    EXPECT_TRUE(xml->startsWith("<?xml"));
    const auto back = PropertyList::readDictionary(*xml);
    ASSERT_TRUE(back);
    expectSameTyped(*back, everyType(), {});
}

TEST(PropertyList, ReadsBinaryListsWithEveryType)
{
    const auto xml = PropertyList::xmlDocument(everyType());
    ASSERT_TRUE(xml);
    // xmlDocument yields only XML, so libplist parses it into a tree that can be re-encoded as
    // binary.
    plist_t parsed = nullptr;
    plist_from_xml(xml->constData(), uint32_t(xml->size()), &parsed);
    ASSERT_NE(parsed, nullptr);
    const QByteArray binary = binaryOf(parsed);
    // Guards the premise: without this signature the read below would not exercise the binary
    // form.
    ASSERT_TRUE(binary.startsWith("bplist00"));
    const auto back = PropertyList::readDictionary(binary);
    ASSERT_TRUE(back);
    expectSameTyped(*back, everyType(), {});
}

TEST(PropertyList, NotANumberSurvivesTheXmlForm)
{
    const auto xml = PropertyList::xmlDocument({{QStringLiteral("x"), std::nan("")}});
    ASSERT_TRUE(xml);
    const auto back = PropertyList::readDictionary(*xml);
    ASSERT_TRUE(back);
    // NaN differs even from itself, so only isnan can confirm it.
    EXPECT_TRUE(std::isnan(back->value(QStringLiteral("x")).toDouble()));
}

TEST(PropertyList, MalformedInputReadsAsNothing)
{
    const QByteArray valid = *PropertyList::xmlDocument(everyType());
    plist_t parsed = nullptr;
    plist_from_xml(valid.constData(), uint32_t(valid.size()), &parsed);
    const QByteArray binary = binaryOf(parsed);
    // The trailer ends with the big-endian position of the offset table, so the last byte is that
    // number's lowest.
    QByteArray badTrailer = binary;
    badTrailer[badTrailer.size() - 1] = char(0xFF);  // offset table beyond the file
    // The trailer takes the last 32 bytes, so 41 from the end falls in the offset table before it.
    // This index and the 16 below rely on the exact layout deepBinary writes; changing its integer
    // widths would make them hit other bytes.
    QByteArray badOffset = deepBinary(2);
    badOffset[badOffset.size() - 41] = char(0x7F);  // the key's offset beyond the objects
    QByteArray badReference = deepBinary(2);
    badReference[16] = char(0x7F);  // the top dictionary's value refers to no object

    // The top-level array and string are well-formed lists, refused only because the root must be
    // a dictionary.
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"empty", QByteArray()},
        {"garbage", QByteArray("not a property list at all")},
        {"bare header", QByteArray("bplist00")},
        {"truncated xml", valid.left(valid.size() / 2)},
        {"truncated binary", binary.left(binary.size() - 10)},
        {"binary trailer", badTrailer},
        {"binary offset", badOffset},
        {"binary reference", badReference},
        {"top-level array", QByteArray("<plist version=\"1.0\"><array><string>a</string></array></plist>")},
        {"top-level string", QByteArray("<plist version=\"1.0\"><string>a</string></plist>")},
        {"mismatched tags", QByteArray("<plist><dict><key>a</key><array></dict></array></plist>")},
        {"random bytes",
         QByteArray::fromHex(
             "62706c6973743030ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff")},
    };
    for (const auto& [name, bytes] : cases)
        EXPECT_FALSE(PropertyList::readDictionary(bytes)) << name;
}

TEST(PropertyList, HostileNestingAndExpansionAreRefusedWithoutCrashing)
{
    // Each of these overflows the stack or the memory inside libplist when
    // handed to it unchecked.
    EXPECT_FALSE(PropertyList::readDictionary(deepXml(1'000'000)));
    EXPECT_FALSE(PropertyList::readDictionary(deepBinary(200'000)));
    // At two references per level, 64 levels stand for 2^64 values in a small file.
    EXPECT_FALSE(PropertyList::readDictionary(expandingBinary(64)));
    EXPECT_FALSE(PropertyList::readDictionary(cyclicBinary()));
}

TEST(PropertyList, NestingIsBoundedAlikeForBothForms)
{
    // The top dictionary counts as one level. Were the limit 5, four arrays below it would pass
    // and five would fail, in XML and binary alike.
    const int deepestAllowed = PropertyList::maxNesting - 1;  // arrays below the top dictionary
    EXPECT_TRUE(PropertyList::readDictionary(deepXml(deepestAllowed)));
    EXPECT_TRUE(PropertyList::readDictionary(deepBinary(deepestAllowed)));
    EXPECT_FALSE(PropertyList::readDictionary(deepXml(deepestAllowed + 1)));
    EXPECT_FALSE(PropertyList::readDictionary(deepBinary(deepestAllowed + 1)));
    // Moderate sharing is fine: 2^10 values.
    const auto shared = PropertyList::readDictionary(expandingBinary(10));
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->value(QStringLiteral("k")).toList().size(), 2);
}

TEST(PropertyList, EntriesOfUnknownTypeAreLeftOut)
{
    // The test goes through binary because that form has a uid type of its own, which the XML form
    // lacks. Items belong to their container once added, so root owns the whole tree.
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "kept", plist_new_string("yes"));
    plist_dict_set_item(root, "uid", plist_new_uid(7));
    plist_t list = plist_new_array();
    plist_array_append_item(list, plist_new_bool(1));
    plist_array_append_item(list, plist_new_uid(3));
    plist_dict_set_item(root, "listWithUid", list);
    const auto back = PropertyList::readDictionary(binaryOf(root));
    ASSERT_TRUE(back);
    // The list is dropped whole, although its boolean is readable: a reader never sees an array
    // silently shortened.
    EXPECT_EQ(back->keys(), QStringList{QStringLiteral("kept")});
}

TEST(PropertyList, RealsIgnoreTheProcessLocale)
{
    // A locale that writes decimals with a comma, when the system has one.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    const char* chosen = nullptr;
    for (const char* name : {"es_ES.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
        // setlocale returns null and changes nothing when a locale is not installed, so the first
        // success is kept.
        if (std::setlocale(LC_NUMERIC, name)) {
            chosen = name;
            break;
        }
    }
    if (!chosen)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    // Under a comma locale strtod would stop at the point and read 2.5 as 2, and printf would
    // write 0.75 as 0,75.
    const auto back = PropertyList::readDictionary(
        QByteArray("<plist version=\"1.0\"><dict><key>x</key><real>2.5</real></dict></plist>"));
    const auto xml = PropertyList::xmlDocument({{QStringLiteral("x"), 0.75}});
    // Restored before the assertions, since a failing ASSERT_TRUE returns at once and would leave
    // the comma locale to later tests. The old name was copied into a std::string because later
    // setlocale calls may overwrite the returned buffer.
    std::setlocale(LC_NUMERIC, previous.c_str());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->value(QStringLiteral("x")).toDouble(), 2.5);
    ASSERT_TRUE(xml);
    EXPECT_TRUE(xml->contains("<real>0.75</real>"));
}

TEST(PropertyList, NormalizedGivesTheStoredForm)
{
    // Integers widen to qint64 whether signed or not, and float widens to double.
    EXPECT_EQ(PropertyList::normalized(7)->typeId(), QMetaType::LongLong);
    EXPECT_EQ(PropertyList::normalized(7u)->typeId(), QMetaType::LongLong);
    EXPECT_EQ(PropertyList::normalized(1.5f)->typeId(), QMetaType::Double);
    const auto strings = PropertyList::normalized(QStringList{QStringLiteral("a"), QStringLiteral("b")});
    ASSERT_TRUE(strings);
    EXPECT_EQ(strings->typeId(), QMetaType::QVariantList);
    EXPECT_EQ(strings->toList().value(1).typeId(), QMetaType::QString);
    const auto hash = PropertyList::normalized(QVariantHash{{QStringLiteral("k"), 1}});
    ASSERT_TRUE(hash);
    EXPECT_EQ(hash->typeId(), QMetaType::QVariantMap);
    // The 999 milliseconds are cut off, not rounded, or the result would be one second past
    // midnight.
    const auto date = PropertyList::normalized(QDateTime(QDate(2020, 1, 1), QTime(0, 0, 0, 999), Qt::UTC));
    EXPECT_EQ(date->toDateTime(), QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC));
}

TEST(PropertyList, ValuesWithoutAPropertyListFormAreRefused)
{
    // Starts as one empty list and gains a level per pass, ending at maxNesting + 1 lists, just
    // over the limit. The explicit QVariant makes each pass wrap the list; plain braces could copy
    // it instead.
    QVariantList deep;
    for (int i = 0; i < PropertyList::maxNesting; ++i)
        deep = QVariantList{QVariant(deep)};
    // Refusal spreads outwards: one bad element or key refuses the container around it. Reading
    // differs, as it drops the entry and keeps the rest.
    const std::vector<std::pair<const char*, QVariant>> cases = {
        {"point", QPoint(1, 2)},
        {"invalid", QVariant()},
        {"text with NUL", QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b"))},
        {"unsigned above int64", std::numeric_limits<quint64>::max()},
        {"date beyond 2069", QDateTime(QDate(2100, 1, 1), QTime(0, 0), Qt::UTC)},
        {"invalid date", QDateTime()},
        {"list holding a point", QVariantList{1, QPoint()}},
        {"key with NUL", QVariantMap{{QString(QChar(0)), 1}}},
        {"too deep", deep},
    };
    for (const auto& [name, value] : cases)
        EXPECT_FALSE(PropertyList::normalized(value)) << name;
    EXPECT_FALSE(PropertyList::xmlDocument({{QStringLiteral("p"), QPoint()}}));
}

namespace {

// The body goes in unescaped as the dictionary's content, so callers pass complete key and value
// elements.
QByteArray xmlWith(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict>"
           + body + "</dict></plist>\n";
}

}  // namespace

TEST(PropertyList, EntitiesDecodeWhereverTheyStand)
{
    struct Case {
        const char* name;
        QByteArray body;
        QVariantMap expected;
    };
    // In the comment and CDATA case, x&amp; gives "x&", the comment vanishes with its entity, y
    // stays, CDATA keeps "&amp;" literally and &gt; gives ">", hence "x&y&amp;>". The numeric
    // references include an upper-case X and a character outside the 16-bit range.
    const std::vector<Case> cases = {
        {"every named entity", "<key>t</key><string>&lt;&gt;&amp;&quot;&apos;</string>", {{"t", "<>&\"'"}}},
        {"numeric references",
         "<key>t</key><string>&#65;&#x42;&#X43;&#241;&#x1F600;</string>",
         {{"t", QStringLiteral("ABCñ😀")}}},
        {"between plain text", "<key>t</key><string>a &amp; b &lt; c</string>", {{"t", "a & b < c"}}},
        {"in a key", "<key>a&amp;b</key><integer>1</integer>", {{"a&b", qint64(1)}}},
        {"beside a comment and CDATA",
         "<key>t</key><string>x&amp;<!-- c&amp; -->y<![CDATA[&amp;]]>&gt;</string>",
         {{"t", "x&y&amp;>"}}},
        {"quotes in text",
         "<key>t</key><string>&amp;</string><key>u</key><string>'&quot;'</string>",
         {{"t", "&"}, {"u", "'\"'"}}},
    };
    for (const auto& c : cases) {
        const auto back = PropertyList::readDictionary(xmlWith(c.body));
        ASSERT_TRUE(back) << c.name;
        EXPECT_EQ(*back, c.expected) << c.name;
    }
}

TEST(PropertyList, MalformedEntitiesStillRefuseTheFile)
{
    // In order: a bare ampersand, an unknown name, a reference to NUL, an empty name and a missing
    // semicolon.
    for (const QByteArray& text :
         {QByteArray("a & b"), QByteArray("&bogus;"), QByteArray("&#0;"), QByteArray("&;"), QByteArray("&amp")})
        EXPECT_FALSE(PropertyList::readDictionary(xmlWith("<key>t</key><string>" + text + "</string>")))
            << text.constData();
}

TEST(PropertyList, AHundredKilobytesOfEntitiesReadsInFull)
{
    // One unit is 5 + 6 + 4 = 15 bytes and decodes to 3 characters, so 6666 units make 99,990
    // bytes and 19,998 characters.
    const QByteArray entities = QByteArray("&amp;&#x41;&lt;").repeated(100'000 / 15);
    const auto back = PropertyList::readDictionary(xmlWith("<key>t</key><string>" + entities + "</string>"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->value(QStringLiteral("t")).toString(), QStringLiteral("&A<").repeated(100'000 / 15));
}

TEST(PropertyList, FilesBeyondAMegabyteAreRefusedUnread)
{
    // Keeps the limit at or below 1 MiB, so the 2 MiB case below is sure to exceed it.
    EXPECT_LE(PropertyList::maxFileSize, 1024 * 1024);
    const QByteArray head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>t</key><string>";
    const QByteArray tail = "</string></dict></plist>\n";
    // Builds a valid document of exactly the given size. Room for 13 bytes, say, holds two 5-byte
    // entities and 3 spaces, so size alone decides the outcome.
    auto ofSize = [&](qsizetype size) {
        QByteArray entities = QByteArray("&amp;").repeated((size - head.size() - tail.size()) / 5);
        entities.append(QByteArray(size - head.size() - tail.size() - entities.size(), ' '));
        return head + entities + tail;
    };
    const QByteArray largest = ofSize(PropertyList::maxFileSize);
    ASSERT_EQ(largest.size(), PropertyList::maxFileSize);
    EXPECT_TRUE(PropertyList::readDictionary(largest));
    // The limit is inclusive: the largest size was read, and one byte more is refused.
    EXPECT_FALSE(PropertyList::readDictionary(ofSize(PropertyList::maxFileSize + 1)));
    EXPECT_FALSE(PropertyList::readDictionary(ofSize(2 * 1024 * 1024)));
}
