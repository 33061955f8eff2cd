/*
 * Checks when a piece of text counts as the id of a given record. A table of spellings is put
 * through parse, names and same, which have to agree on each row, so callers may use whichever
 * fits. A separate test covers null ids, which match nothing.
 */
#include "Domain/Models/RecordID.h"

#include <gtest/gtest.h>

namespace {

// The rows below spell this id in different ways, so changing it means changing them too.
const QUuid record = QUuid::fromString(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"));

struct Spelling {
    const char* name;
    const char* text;
    bool namesRecord;  // whether the text is read as `record`
};

// Lets Google Test show a row by its name in failure output rather than as raw bytes.
void PrintTo(const Spelling& c, std::ostream* os) { *os << c.name; }

class RecordIDSpelling : public ::testing::TestWithParam<Spelling> {};

TEST_P(RecordIDSpelling, NamesTheRecordOnlyWhenItSpellsItsUuid)
{
    const Spelling& c = GetParam();
    const QString text = QString::fromLatin1(c.text);
    const auto parsed = RecordID::parse(text);
    // An empty optional never equals a QUuid, so a failed parse and a successful parse of some
    // other id both count as not naming the record.
    EXPECT_EQ(parsed == record, c.namesRecord);
    EXPECT_EQ(RecordID::names(text, record), c.namesRecord);
    EXPECT_EQ(RecordID::same(parsed, record), c.namesRecord);
}

// Letter case and a matched pair of braces are accepted. A missing brace, absent dashes,
// surrounding spaces or trailing characters are refused, so text must be the whole id and nothing
// more.
INSTANTIATE_TEST_SUITE_P(
    Table, RecordIDSpelling,
    ::testing::Values(Spelling{"UpperCase", "6F9619FF-8B86-D011-B42D-00C04FC964FF", true},
                      Spelling{"LowerCase", "6f9619ff-8b86-d011-b42d-00c04fc964ff", true},
                      Spelling{"MixedCase", "6f9619FF-8b86-D011-b42d-00C04fc964FF", true},
                      Spelling{"Braced", "{6F9619FF-8B86-D011-B42D-00C04FC964FF}", true},
                      Spelling{"BracedLowerCase", "{6f9619ff-8b86-d011-b42d-00c04fc964ff}", true},
                      Spelling{"AnotherId", "6F9619FF-8B86-D011-B42D-00C04FC964FE", false},
                      Spelling{"TrailingJunk", "6F9619FF-8B86-D011-B42D-00C04FC964FFxx", false},
                      Spelling{"BracedWithTrailingJunk", "{6F9619FF-8B86-D011-B42D-00C04FC964FF}x", false},
                      Spelling{"OneBrace", "{6F9619FF-8B86-D011-B42D-00C04FC964FF", false},
                      Spelling{"SurroundingSpaces", " 6F9619FF-8B86-D011-B42D-00C04FC964FF ", false},
                      Spelling{"NoDashes", "6F9619FF8B86D011B42D00C04FC964FF", false},
                      Spelling{"NotHexadecimal", "6F9619FF-8B86-D011-B42D-00C04FC964FG", false},
                      Spelling{"Garbage", "selected charger", false}, Spelling{"Empty", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// A null id stands for no id, so two of them must not match; otherwise two records lacking an id
// would be taken for the same one.
TEST(RecordID, TheNullIdIsNobodysNotEvenAnotherNullId)
{
    EXPECT_EQ(RecordID::parse(u"00000000-0000-0000-0000-000000000000"), std::nullopt);
    EXPECT_EQ(RecordID::parse(u"{00000000-0000-0000-0000-000000000000}"), std::nullopt);
    EXPECT_FALSE(RecordID::same(QUuid(), QUuid()));
    EXPECT_FALSE(RecordID::same(std::optional<QUuid>(QUuid()), QUuid()));
    EXPECT_FALSE(RecordID::names(QStringLiteral("00000000-0000-0000-0000-000000000000"), QUuid()));
    EXPECT_FALSE(RecordID::same(std::nullopt, record));
    EXPECT_FALSE(RecordID::names(std::nullopt, record));
    // Positive control: the refusals above come from null ids, not from same() refusing
    // everything.
    EXPECT_TRUE(RecordID::same(record, QUuid(record)));
}

}  // namespace
