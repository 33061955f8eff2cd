/*
 * Checks the typed reads of a PropertyBag against one shared sample table that holds numbers,
 * text, booleans, containers and values at the edge of what fits. A read gives a value only if the
 * entry is of a suitable kind and can be represented; otherwise it gives nullopt, the same as for
 * a missing key. The tests build their own bag with sampleBag() and share no state.
 */
#include "Infrastructure/System/PropertyBag.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QVariantHash>
#include <QVariantList>

#include <limits>

namespace {

const double infinity = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

// Keys describe the stored value, and the tests look entries up by these names. The C++ type of
// each literal matters, since it decides the type inside the QVariant: int, qint64, quint64, float
// and double are all present on purpose.
PropertyBag sampleBag()
{
    PropertyTable nested{{QStringLiteral("BatteryPower"), qint64(-9500)}};
    return PropertyBag(PropertyTable{
        {QStringLiteral("whole"), qint64(4000)},
        {QStringLiteral("negative"), qint64(-350)},
        {QStringLiteral("int32"), int(-12)},
        {QStringLiteral("unsigned"), quint64(7)},
        {QStringLiteral("unsignedHuge"), std::numeric_limits<quint64>::max()},
        {QStringLiteral("fraction"), 12.9},
        {QStringLiteral("negativeFraction"), -3.9},
        {QStringLiteral("small"), 2.7},
        {QStringLiteral("float"), 1.5f},
        {QStringLiteral("infinite"), infinity},
        {QStringLiteral("negativeInfinite"), -infinity},
        {QStringLiteral("nan"), nan},
        {QStringLiteral("beyondInt64"), 1.0e19},
        {QStringLiteral("belowInt64"), -1.0e19},
        {QStringLiteral("text"), QStringLiteral("Apple")},
        {QStringLiteral("emptyText"), QString()},
        {QStringLiteral("true"), true},
        {QStringLiteral("false"), false},
        {QStringLiteral("two"), qint64(2)},
        {QStringLiteral("zero"), qint64(0)},
        {QStringLiteral("half"), 0.5},
        {QStringLiteral("list"), QVariantList{qint64(1), qint64(2)}},
        {QStringLiteral("data"), QByteArray("\x01\x02", 2)},
        {QStringLiteral("nested"), nested},
        {QStringLiteral("hash"), QVariantHash{{QStringLiteral("Watts"), qint64(96)}}},
    });
}

}  // namespace

// Fractions are cut toward zero, not rounded or floored: 12.9 gives 12 and -3.9 gives -3, where
// flooring would give -4.
TEST(PropertyBag, IntValueReadsNumbersTruncatingFractions)
{
    const auto bag = sampleBag();
    EXPECT_EQ(bag.intValue(QStringLiteral("whole")), 4000);
    EXPECT_EQ(bag.intValue(QStringLiteral("negative")), -350);
    EXPECT_EQ(bag.intValue(QStringLiteral("int32")), -12);
    EXPECT_EQ(bag.intValue(QStringLiteral("unsigned")), 7);
    EXPECT_EQ(bag.intValue(QStringLiteral("fraction")), 12);
    EXPECT_EQ(bag.intValue(QStringLiteral("negativeFraction")), -3);
    EXPECT_EQ(bag.intValue(QStringLiteral("float")), 1);
}

// A double read returns the already truncated integer, so the fraction is lost: 2.7 comes back as
// 2.0. Callers that need decimals cannot get them from doubleValue().
TEST(PropertyBag, DoubleValueGoesThroughTheIntegerValue)
{
    const auto bag = sampleBag();
    EXPECT_EQ(bag.doubleValue(QStringLiteral("fraction")), 12.0);
    EXPECT_EQ(bag.doubleValue(QStringLiteral("small")), 2.0);
    EXPECT_EQ(bag.doubleValue(QStringLiteral("negativeFraction")), -3.0);
    EXPECT_EQ(bag.doubleValue(QStringLiteral("negative")), -350.0);
}

TEST(PropertyBag, NumbersThatCannotBeRepresentedAreAbsent)
{
    const auto bag = sampleBag();
    // The limits are those of a signed 64-bit integer, about 9.22e18 either way. 1.0e19, -1.0e19
    // and the largest quint64 fall outside, and they are absent rather than clamped or wrapped.
    // The double read fails with them because it depends on the integer.
    for (const char* key : {"infinite", "negativeInfinite", "nan", "beyondInt64", "belowInt64", "unsignedHuge"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(bag.intValue(QString::fromLatin1(key)), std::nullopt);
        EXPECT_EQ(bag.doubleValue(QString::fromLatin1(key)), std::nullopt);
    }
    // Although any nonzero number reads as true, NaN and infinity have no truth value here.
    EXPECT_EQ(bag.boolValue(QStringLiteral("nan")), std::nullopt);
    EXPECT_EQ(bag.boolValue(QStringLiteral("infinite")), std::nullopt);
}

TEST(PropertyBag, ValuesOfAnotherKindAreAbsent)
{
    const auto bag = sampleBag();
    // A stored boolean is not a number: "true" does not read as 1. A key that does not exist gives
    // the same answer as one of the wrong kind.
    for (const char* key : {"text", "true", "list", "data", "nested", "missing"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(bag.intValue(QString::fromLatin1(key)), std::nullopt);
        EXPECT_EQ(bag.doubleValue(QString::fromLatin1(key)), std::nullopt);
    }
    // Numbers are not formatted into text, and raw bytes are not decoded into it.
    for (const char* key : {"whole", "emptyText", "data", "missing"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(bag.string(QString::fromLatin1(key)), std::nullopt);
    }
    for (const char* key : {"text", "list", "nested", "missing"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(bag.boolValue(QString::fromLatin1(key)), std::nullopt);
    }
    for (const char* key : {"list", "text", "whole", "missing"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(bag.bag(QString::fromLatin1(key)), std::nullopt);
    }
}

TEST(PropertyBag, StringAndBoolReadTheirKinds)
{
    const auto bag = sampleBag();
    EXPECT_EQ(bag.string(QStringLiteral("text")), QStringLiteral("Apple"));
    EXPECT_EQ(bag.boolValue(QStringLiteral("true")), true);
    EXPECT_EQ(bag.boolValue(QStringLiteral("false")), false);
    // Numbers are true when they are not zero. This test is made on the stored number and not on
    // intValue(): 0.5 would truncate to 0 yet is true, and the largest quint64 is true although it
    // has no integer value.
    EXPECT_EQ(bag.boolValue(QStringLiteral("two")), true);
    EXPECT_EQ(bag.boolValue(QStringLiteral("zero")), false);
    EXPECT_EQ(bag.boolValue(QStringLiteral("half")), true);
    EXPECT_EQ(bag.boolValue(QStringLiteral("unsignedHuge")), true);
}

TEST(PropertyBag, NestedTablesBecomeBags)
{
    const auto bag = sampleBag();
    const auto nested = bag.bag(QStringLiteral("nested"));
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->doubleValue(QStringLiteral("BatteryPower")), -9500.0);
    // A QVariantHash opens as a bag as well as a PropertyTable does, and its entries follow the
    // same read rules.
    const auto hash = bag.bag(QStringLiteral("hash"));
    ASSERT_TRUE(hash);
    EXPECT_EQ(hash->intValue(QStringLiteral("Watts")), 96);
}
