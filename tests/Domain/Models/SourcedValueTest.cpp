/*
 * Covers building, comparing and JSON coding of SourcedValue, a number kept with its source and an
 * origin text. The tests hold that a non-finite number never survives make, and that what toJson
 * writes fromJson reads back as an equal value.
 */
#include "Domain/Models/SourcedValue.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include <limits>

TEST(SourcedValue, NonFiniteNumbersBecomeUnavailableKeepingTheOrigin)
{
    // Both infinities and NaN lose the number and the claimed source, here measured, but the
    // origin stays to tell where the reading came from.
    for (double bad : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::quiet_NaN()}) {
        const auto value = SourcedValue::make(bad, DataSource::measured, QStringLiteral("PDTR"));
        EXPECT_FALSE(value.value.has_value());
        EXPECT_EQ(value.source, DataSource::unavailable);
        EXPECT_EQ(value.origin, QStringLiteral("PDTR"));
    }
    // Zero is a real reading, so it must keep its number and source rather than be treated as
    // absent.
    const auto zero = SourcedValue::make(0.0, DataSource::calculated, QStringLiteral("V × A"));
    EXPECT_EQ(zero.value, 0.0);
    EXPECT_EQ(zero.source, DataSource::calculated);
}

TEST(SourcedValue, OriginTextTakesPartInEquality)
{
    const auto a = SourcedValue::make(5, DataSource::measured, QStringLiteral("uno"));
    const auto b = SourcedValue::make(5, DataSource::measured, QStringLiteral("otro"));
    EXPECT_NE(a, b);
    EXPECT_EQ(a, SourcedValue::make(5, DataSource::measured, QStringLiteral("uno")));
}

TEST(SourcedValue, EncodedFormLeavesOutAnAbsentValue)
{
    const auto json = SourcedValue::unavailable(QStringLiteral("Sin fuente")).toJson();
    // QJsonObject returns its keys sorted, so this exact list also proves that no "value" key is
    // written, not even as null.
    EXPECT_EQ(json.keys(), (QStringList{QStringLiteral("origin"), QStringLiteral("source")}));
    EXPECT_EQ(json.value(QStringLiteral("source")).toString(), QStringLiteral("unavailable"));

    const auto measured = SourcedValue::make(12.5, DataSource::measured, QStringLiteral("PDTR"));
    EXPECT_EQ(SourcedValue::fromJson(measured.toJson()), measured);
}

TEST(SourcedValue, DecodingRequiresAKnownSourceAndAnOrigin)
{
    auto parse = [](const char* text) { return SourcedValue::fromJson(QJsonDocument::fromJson(text).object()); };
    EXPECT_FALSE(parse(R"({"origin":"x"})"));
    EXPECT_FALSE(parse(R"({"source":"measured"})"));
    // Source names are matched with their case.
    EXPECT_FALSE(parse(R"({"source":"Measured","origin":"x"})"));
    // A value of the wrong type fails the whole decode; it is not read as 12 or dropped as absent.
    EXPECT_FALSE(parse(R"({"source":"measured","origin":"x","value":"12"})"));
    // A missing value is accepted even with a source other than unavailable, and the source is
    // kept as written.
    const auto noValue = parse(R"({"source":"manual","origin":"x"})");
    ASSERT_TRUE(noValue);
    EXPECT_FALSE(noValue->value);
    EXPECT_EQ(noValue->source, DataSource::manual);
}
