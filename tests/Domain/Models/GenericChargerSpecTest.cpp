/*
 * These tests cover the three jobs of a generic charger specification: reporting the first problem
 * in it, writing and reading it as JSON, and bringing its figures within the editor's limits.
 * Validation only reports. Reading refuses a malformed structure but repairs finite figures out of
 * range: it cuts the list to the ports the form allows, brings each port into 1 to 240 W, and then
 * keeps the total or replaces it with the sum of the ports. That order matters, as both the sum
 * and the ceiling of the total come from the ports that remain.
 */
#include "Domain/Models/GenericChargerSpec.h"

#include "Support/CaseName.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Shared by the tests below, which check that such values are reported by validation, replaced by
// the limits and kept out of JSON.
const double notANumber = std::numeric_limits<double>::quiet_NaN();
const double infinity = std::numeric_limits<double>::infinity();

// The form defaults to desk, which allows 8 ports, so the tests that are not about the form do not
// run into the limit of 4.
GenericChargerSpec spec(double total, QList<std::pair<PortType, double>> ports,
                        std::optional<ChargerStyle> form = ChargerStyle::desk)
{
    return {total, GenericChargerSpec::portsFrom(ports), form};
}

// Shortens the common case where all ports are USB-C and only the watts differ.
QList<std::pair<PortType, double>> usbC(QList<double> watts)
{
    QList<std::pair<PortType, double>> pairs;
    for (double w : watts)
        pairs.append({PortType::usbC, w});
    return pairs;
}

// The tests compare messages word for word, so each text that several checks expect is kept in one
// place.
const QString noPorts = QStringLiteral("Añade al menos un puerto.");
const QString portRange = QStringLiteral("La potencia de cada puerto debe estar entre 1 y 240 W.");

// Takes the watts as text, so a test states the figure exactly as it should be shown: a largest
// port of 22.9 W is expected as "22".
QString belowLargest(const char* watts)
{
    return QStringLiteral("La potencia total no puede ser menor que la del puerto más potente (%1 W).")
        .arg(QLatin1StringView(watts));
}

QString aboveSum(const char* watts)
{
    return QStringLiteral("La potencia total no puede superar la suma de los puertos (%1 W).")
        .arg(QLatin1StringView(watts));
}

// Stricter than ==, which treats 0.0 and -0.0 as equal.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

TEST(GenericChargerValidation, ChecksInOrderAndReturnsTheFirstProblem)
{
    struct Case {
        const char* name;
        GenericChargerSpec spec;
        std::optional<QString> expected;
    };
    // The order is: no ports, too many ports, a port out of range, total below the largest port,
    // total above the sum. Several cases break two rules to show it: nine ports of 20 W with a
    // total of 900 W also exceed their sum of 180 W, yet the count is reported. Both ends of each
    // range are valid, so 1 W, 240 W, and a total equal to the largest port or to the sum pass.
    const Case cases[] = {
        {"no ports, wrong total too", spec(-5, {}), noPorts},
        {"five ports on a wall", spec(100, usbC({20, 20, 20, 20, 20}), ChargerStyle::wall),
         QStringLiteral("Máximo 4 puertos.")},
        {"nine ports without form", spec(900, usbC({20, 20, 20, 20, 20, 20, 20, 20, 20}), std::nullopt),
         QStringLiteral("Máximo 8 puertos.")},
        {"eight ports on a desk", spec(160, usbC({20, 20, 20, 20, 20, 20, 20, 20})), std::nullopt},
        {"port of 0.5 W", spec(20, usbC({20, 0.5})), portRange},
        {"port of 240.5 W", spec(240.5, usbC({240.5})), portRange},
        {"port of NaN", spec(20, usbC({20, notANumber})), portRange},
        {"port of infinity", spec(infinity, usbC({infinity})), portRange},
        {"port of exactly 240 W", spec(240, usbC({240})), std::nullopt},
        {"port of exactly 1 W", spec(1, usbC({1})), std::nullopt},
        {"total below largest port", spec(60, usbC({65, 20})), belowLargest("65")},
        {"total above the sum", spec(50, {{PortType::usbA, 22.5}, {PortType::usbA, 22.5}}), aboveSum("45")},
        {"truncated largest", spec(22, {{PortType::usbA, 22.9}}), belowLargest("22")},
        {"total equal to the sum", spec(85, usbC({65, 20})), std::nullopt},
        {"total equal to the largest", spec(65, usbC({65, 20})), std::nullopt},
    };
    // An empty optional means that the specification has no problem.
    for (const auto& c : cases)
        EXPECT_EQ(c.spec.validationError(), c.expected) << c.name;
}

// NaN gives false in every ordered comparison, so a plain test for a total below the largest port
// would let it through. It has to be reported all the same, here as too low.
TEST(GenericChargerValidation, NonFiniteTotalIsAProblemNotAValidSpec)
{
    // NaN and -infinity are below no port; +infinity is above any sum.
    EXPECT_EQ(spec(notANumber, usbC({65, 20})).validationError(), belowLargest("65"));
    EXPECT_EQ(spec(-infinity, usbC({65, 20})).validationError(), belowLargest("65"));
    EXPECT_EQ(spec(infinity, usbC({65, 20})).validationError(), aboveSum("85"));
    // The earlier checks still come first.
    EXPECT_EQ(spec(notANumber, {}).validationError(), noPorts);
    EXPECT_EQ(spec(infinity, usbC({0})).validationError(), portRange);
}

TEST(GenericChargerJson, KeysAndAbsentForm)
{
    const auto withForm = spec(65, usbC({45, 20}), ChargerStyle::wall);
    // Read with Qt's parser and not with fromJson, so a key misspelt in both writing and reading
    // would still be noticed.
    const auto object = QJsonDocument::fromJson(withForm.toJson()).object();
    EXPECT_EQ(object.value("totalMaxWatts").toDouble(), 65.0);
    EXPECT_EQ(object.value("form").toString(), QStringLiteral("wall"));
    const auto firstPort = object.value("ports").toArray().at(0).toObject();
    EXPECT_EQ(firstPort.value("id").toString(), QStringLiteral("C1"));
    EXPECT_EQ(firstPort.value("type").toString(), QStringLiteral("usbC"));
    EXPECT_EQ(firstPort.value("maxWatts").toDouble(), 45.0);

    const auto noForm = spec(65, usbC({45, 20}), std::nullopt);
    // Without a form the key is left out, not written as null.
    EXPECT_FALSE(QJsonDocument::fromJson(noForm.toJson()).object().contains("form"));
    EXPECT_EQ(GenericChargerSpec::fromJson(noForm.toJson()), noForm);

    const auto read = GenericChargerSpec::fromJson(
        R"({"totalMaxWatts":12,"ports":[{"id":"A1","type":"usbA","maxWatts":12}],"extra":true})");
    // The unknown key "extra" is ignored, so data with additional members can still be read.
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, (GenericChargerSpec{12, {{"A1", PortType::usbA, 12}}, std::nullopt}));
}

TEST(GenericChargerJson, WritingThenReadingIsExact)
{
    // Every figure inside the editor's ranges, so reading keeps it as written.
    const QList<GenericChargerSpec> specs{
        spec(65, usbC({45, 20}), ChargerStyle::wall),
        spec(0.1 + 240.2, {{PortType::usbA, 1.0 + 1.0 / 3.0}, {PortType::usbC, 239.99999999999997}}, std::nullopt),
        spec(200, {{PortType::usbA, 22.5}, {PortType::usbC, 100}, {PortType::usbC, 100}}, ChargerStyle::appleWall),
        spec(1.0000000000000002, usbC({1.0000000000000002}), ChargerStyle::desk),
    };
    // The figures need up to 17 significant digits: 1.0000000000000002 is the next double after 1,
    // and 239.99999999999997 the last one before 240. Writing fewer digits would move them to 1
    // and 240 on the way back.
    for (const auto& written : specs) {
        const auto read = GenericChargerSpec::fromJson(written.toJson());
        ASSERT_TRUE(read) << written.toJson().constData();
        EXPECT_EQ(*read, written);
        // Compares the stored bits as well, so the figures are not merely equal but identical.
        EXPECT_TRUE(sameBits(read->totalMaxWatts, written.totalMaxWatts));
        for (qsizetype i = 0; i < written.ports.size(); ++i)
            EXPECT_TRUE(sameBits(read->ports[i].maxWatts, written.ports[i].maxWatts));
    }
}

TEST(GenericChargerJson, NonFiniteNumbersAreNeitherWrittenNorRead)
{
    // One number that is not finite, in the total or in any port, makes the whole output empty.
    // JSON has no way to write it, and a partial object would be read back as something else.
    EXPECT_TRUE(spec(notANumber, usbC({20})).toJson().isEmpty());
    EXPECT_TRUE(spec(infinity, usbC({20})).toJson().isEmpty());
    EXPECT_TRUE(spec(20, usbC({20, -infinity})).toJson().isEmpty());
    // For a single port the result tests false instead, which lets the list notice a port that
    // cannot be written.
    EXPECT_FALSE((PortSpec{"C1", PortType::usbC, notANumber}).toJson());
    EXPECT_TRUE((PortSpec{"C1", PortType::usbC, 20}).toJson());

    // Null is not a number, NaN is not JSON, and 1e400 and -1e999 overflow a double. All are
    // refused, unlike 1e308 in the tests further down, which is huge but finite and so is brought
    // into range.
    for (const char* text : {
             R"({"totalMaxWatts":null,"ports":[]})",
             R"({"totalMaxWatts":1e400,"ports":[]})",
             R"({"totalMaxWatts":NaN,"ports":[]})",
             R"({"totalMaxWatts":30,"ports":[{"id":"C1","type":"usbC","maxWatts":null}]})",
             R"({"totalMaxWatts":30,"ports":[{"id":"C1","type":"usbC","maxWatts":-1e999}]})",
         })
        EXPECT_FALSE(GenericChargerSpec::fromJson(text)) << text;
}

TEST(GenericChargerJson, UnreadableGenericChargers)
{
    // The texts go from no JSON object at all, through missing members and members of the wrong
    // type, to ports and forms with unknown names. One bad port is enough to refuse the whole
    // charger. A total of 30 with an empty port list is readable by itself, as the null form below
    // shows, so the last cases fail because of their form alone.
    for (const char* text : {
             "",
             "not json",
             "[]",
             R"({"ports":[]})",
             R"({"totalMaxWatts":30})",
             R"({"totalMaxWatts":"30","ports":[]})",
             R"({"totalMaxWatts":30,"ports":{}})",
             R"({"totalMaxWatts":30,"ports":[5]})",
             R"({"totalMaxWatts":30,"ports":[{"type":"usbC","maxWatts":30}]})",
             R"({"totalMaxWatts":30,"ports":[{"id":"C1","maxWatts":30}]})",
             R"({"totalMaxWatts":30,"ports":[{"id":"C1","type":"usbC"}]})",
             R"({"totalMaxWatts":30,"ports":[{"id":1,"type":"usbC","maxWatts":30}]})",
             R"({"totalMaxWatts":30,"ports":[{"id":"C1","type":"lightning","maxWatts":30}]})",
             R"({"totalMaxWatts":30,"ports":[{"id":"C1","type":"UsbC","maxWatts":30}]})",
             R"({"totalMaxWatts":30,"ports":[{"id":"C1","type":"usbC","maxWatts":"30"}]})",
             R"({"totalMaxWatts":30,"ports":[],"form":"Wall"})",
             R"({"totalMaxWatts":30,"ports":[],"form":"pocket"})",
             R"({"totalMaxWatts":30,"ports":[],"form":1})",
         })
        EXPECT_FALSE(GenericChargerSpec::fromJson(text)) << text;

    // A null form is the same as no form.
    const auto nullForm = GenericChargerSpec::fromJson(R"({"totalMaxWatts":30,"ports":[],"form":null})");
    // Guards the access through the optional on the next line.
    ASSERT_TRUE(nullForm);
    EXPECT_FALSE(nullForm->form);
}

namespace {

// A stored text with the specification expected after reading; the name identifies the case in
// test output.
struct StoredCase {
    const char* name;
    const char* json;
    GenericChargerSpec expected;
};

// Prints the case name in failures, where GoogleTest would otherwise dump the bytes of the struct.
void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }

// Holds no state of its own and only ties the parameter type to the tests.
class StoredGenericCharger : public ::testing::TestWithParam<StoredCase> {};

}  // namespace

TEST_P(StoredGenericCharger, IsReadAsStoredWithinTheEditorsLimitsPerPort)
{
    const auto read = GenericChargerSpec::fromJson(GetParam().json);
    // Figures out of range are no reason to refuse a stored charger, so every case here must be
    // readable.
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, GetParam().expected);
    // The comparison above cannot tell -0 from 0, so the sign is checked separately.
    EXPECT_FALSE(std::signbit(read->totalMaxWatts)) << "read as -0";
}

// The total is kept from 0 up to 240 W for each port. With ports of 65 and 20 W that allows 480,
// while 480.5 becomes the sum, 85. Ports are limited first: 9e18 W becomes 240, which with 12 W
// gives 252. Without ports the ceiling comes from the form, 8 x 240 = 1920 W or 4 x 240 = 960 W on
// a wall, and beyond it the sum of none is 0. A total of 60 under a port of 65 W is kept, as that
// is left for validation to report.
INSTANTIATE_TEST_SUITE_P(
    Json, StoredGenericCharger,
    ::testing::Values(
        StoredCase{"HugeTotalIsTheSumOfThePorts",
                   R"({"totalMaxWatts":9223372036854775807,"ports":[{"id":"C1","type":"usbC","maxWatts":65},)"
                   R"({"id":"C2","type":"usbC","maxWatts":20}]})",
                   spec(85, usbC({65, 20}), std::nullopt)},
        StoredCase{"TotalBeyond240WAPortIsTheSumOfThePorts",
                   R"({"totalMaxWatts":480.5,"ports":[{"id":"C1","type":"usbC","maxWatts":65},)"
                   R"({"id":"C2","type":"usbC","maxWatts":20}]})",
                   spec(85, usbC({65, 20}), std::nullopt)},
        StoredCase{"TotalOf240WAPortIsKept",
                   R"({"totalMaxWatts":480,"ports":[{"id":"C1","type":"usbC","maxWatts":65},)"
                   R"({"id":"C2","type":"usbC","maxWatts":20}]})",
                   spec(480, usbC({65, 20}), std::nullopt)},
        StoredCase{"NegativeTotalIsTheSumOfThePorts",
                   R"({"totalMaxWatts":-1e308,"ports":[{"id":"C1","type":"usbC","maxWatts":65},)"
                   R"({"id":"C2","type":"usbC","maxWatts":20}]})",
                   spec(85, usbC({65, 20}), std::nullopt)},
        StoredCase{"TotalBelowTheLargestPortIsKept",
                   R"({"totalMaxWatts":60,"ports":[{"id":"C1","type":"usbC","maxWatts":65},)"
                   R"({"id":"C2","type":"usbC","maxWatts":20}]})",
                   spec(60, usbC({65, 20}), std::nullopt)},
        StoredCase{"TotalOfMinusZeroIsKeptAsZero",
                   R"({"totalMaxWatts":-0.0,"ports":[{"id":"C1","type":"usbC","maxWatts":65}],"form":"wall"})",
                   spec(0, usbC({65}), ChargerStyle::wall)},
        StoredCase{"HugePortIsTheLargestAPortMayBe",
                   R"({"totalMaxWatts":100,"ports":[{"id":"C1","type":"usbC","maxWatts":1.7976931348623157e308}]})",
                   spec(100, usbC({240}), std::nullopt)},
        StoredCase{"PortOf9e18WIsTheLargestAPortMayBe",
                   R"({"totalMaxWatts":9e18,"ports":[{"id":"C1","type":"usbC","maxWatts":9e18},)"
                   R"({"id":"A1","type":"usbA","maxWatts":12}]})",
                   spec(252, {{PortType::usbC, 240}, {PortType::usbA, 12}}, std::nullopt)},
        StoredCase{"NegativePortIsTheSmallestAPortMayBe",
                   R"({"totalMaxWatts":30,"ports":[{"id":"C1","type":"usbC","maxWatts":-5},)"
                   R"({"id":"A1","type":"usbA","maxWatts":20}]})",
                   spec(30, {{PortType::usbC, 1}, {PortType::usbA, 20}}, std::nullopt)},
        StoredCase{"ZeroWattPortIsTheSmallestAPortMayBe",
                   R"({"totalMaxWatts":1,"ports":[{"id":"C1","type":"usbC","maxWatts":0}],"form":"wall"})",
                   spec(1, usbC({1}), ChargerStyle::wall)},
        StoredCase{"FiguresInsideTheRangesAreKept",
                   R"({"totalMaxWatts":70.5,"ports":[{"id":"C1","type":"usbC","maxWatts":65},)"
                   R"({"id":"C2","type":"usbC","maxWatts":20}],"form":"desk"})",
                   spec(70.5, usbC({65, 20}), ChargerStyle::desk)},
        StoredCase{"NoPortsKeepTheirTotal", R"({"totalMaxWatts":65,"ports":[]})", spec(65, {}, std::nullopt)},
        StoredCase{"NoPortsOnADeskKeepUpTo1920W", R"({"totalMaxWatts":1920,"ports":[],"form":"desk"})",
                   spec(1920, {}, ChargerStyle::desk)},
        StoredCase{"NoPortsOnADeskBeyond1920WHaveNoTotal", R"({"totalMaxWatts":1920.5,"ports":[],"form":"desk"})",
                   spec(0, {}, ChargerStyle::desk)},
        StoredCase{"NoPortsOnAWallKeepUpTo960W", R"({"totalMaxWatts":960,"ports":[],"form":"wall"})",
                   spec(960, {}, ChargerStyle::wall)},
        StoredCase{"NoPortsOnAWallBeyond960WHaveNoTotal", R"({"totalMaxWatts":961,"ports":[],"form":"wall"})",
                   spec(0, {}, ChargerStyle::wall)},
        StoredCase{"NoPortsWithANegativeTotalHaveNoTotal", R"({"totalMaxWatts":-65,"ports":[]})",
                   spec(0, {}, std::nullopt)}),
    CaseName());

// JSON carries no NaN or infinity, so a spec made in memory stands in for
// one that holds them.
TEST(GenericChargerWithinEditorLimits, ATotalThatIsNoFiniteFigureIsTheSumOfThePorts)
{
    for (const double total : {notANumber, infinity, -infinity}) {
        // Adds the current total to any failure in the loop, which otherwise would not say which
        // of the three values it was.
        SCOPED_TRACE(total);
        EXPECT_EQ(spec(total, usbC({65, 20})).withinEditorLimits(), spec(85, usbC({65, 20})));
        EXPECT_EQ(spec(total, {}).withinEditorLimits(), spec(0, {}));
    }
    // The port becomes 1 W, but the total of 30 W stays, since it is within the 480 W that two
    // ports allow; only a total out of range is replaced.
    EXPECT_EQ(spec(30, usbC({notANumber, 20})).withinEditorLimits(), spec(30, usbC({1, 20})))
        << "a port of no number is the smallest a port may be";
    // The form's room for ports bounds the list, and so the total's ceiling.
    const auto sixOnAWall = spec(1000, usbC({100, 100, 100, 100, 100, 100}), ChargerStyle::wall);
    // Four ports remain, with a ceiling of 960 W, so 1000 W is too much and becomes their sum, 400
    // W. Had the ceiling been taken from all six ports, 1440 W, the total would have stayed at
    // 1000.
    EXPECT_EQ(sixOnAWall.withinEditorLimits(), spec(400, usbC({100, 100, 100, 100}), ChargerStyle::wall));
}

TEST(StoredGenericChargerWithoutPorts, BeyondWhatItsFormHasRoomForHasATotalOfZero)
{
    // No ports to give it: the sum of none.
    const auto read = GenericChargerSpec::fromJson(R"({"totalMaxWatts":9007199254740993,"ports":[]})");
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->ports.isEmpty());
    // No form allows 8 ports and so up to 1920 W, which the stored number far exceeds.
    EXPECT_EQ(read->totalMaxWatts, 0);
    // A stored -0.0 is within the limits but loses its sign, also when there are no ports.
    EXPECT_FALSE(std::signbit(GenericChargerSpec::fromJson(R"({"totalMaxWatts":-0.0,"ports":[]})")->totalMaxWatts));
}

namespace {

// A stored generic charger of `count` USB-C ports of 1e308 W each, the
// last one not a port at all; the total is the largest integer JSON holds.
QByteArray thousandsOfPorts(int count, const char* form)
{
    QJsonArray ports;
    // Runs from 1 to count - 1, so the ids start at C1 and the entry appended afterwards brings
    // the list to exactly count.
    for (int i = 1; i < count; ++i)
        ports.append(QJsonObject{{"id", QStringLiteral("C%1").arg(i)}, {"type", "usbC"}, {"maxWatts", 1e308}});
    // A string in place of a port makes reading fail if it is looked at, just as the number 5 does
    // in the list of unreadable chargers. A successful read therefore shows that the end of the
    // list was not parsed.
    ports.append(QStringLiteral("not a port"));
    QJsonObject object{{"totalMaxWatts", 9223372036854775807.0}, {"ports", ports}};
    // A null pointer leaves the key out, which gives the case without a form.
    if (form)
        object.insert("form", QString::fromLatin1(form));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

}  // namespace

TEST(StoredGenericChargerWithThousandsOfPorts, KeepsTheFirstPortsTheEditorAllowsAndDropsTheRestUnread)
{
    struct Case {
        const char* form;
        QStringList ids;
    };
    // The ids that must remain without a form or on a desk; a wall keeps the first four of them.
    const QStringList eight{"C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8"};
    for (const Case& c : {Case{nullptr, eight}, Case{"desk", eight}, Case{"wall", eight.mid(0, 4)}}) {
        // Reading 5000 entries must succeed although the last is invalid, because only the first 8
        // or 4 are used.
        const auto read = GenericChargerSpec::fromJson(thousandsOfPorts(5000, c.form));
        ASSERT_TRUE(read) << (c.form ? c.form : "no form");
        QStringList ids;
        for (const auto& port : read->ports) {
            ids.append(port.id);
            // 1e308 W is finite, so the port is kept and brought down to the largest permitted
            // value.
            EXPECT_EQ(port.maxWatts, 240);
        }
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(read->ports.size(), read->maxPorts());
        // The stored total is far over the ceiling and becomes the sum of the remaining ports: 8 x
        // 240 = 1920 W, or 4 x 240 = 960 W on a wall.
        EXPECT_EQ(read->totalMaxWatts, 240.0 * double(c.ids.size()));
        // A total equal to the sum is valid, so this repaired charger passes the editor's own
        // check.
        EXPECT_EQ(read->validationError(), std::nullopt);
    }
}

TEST(GenericChargerSpec, EqualityCoversEveryField)
{
    const auto base = spec(65, usbC({45, 20}), std::nullopt);
    auto other = base;
    EXPECT_EQ(other, base);
    // No form and a desk form have the same port limit but are still different specifications.
    other.form = ChargerStyle::desk;
    EXPECT_NE(other, base);
    other = base;
    // Changes the second port, so the comparison must go through the whole list and not stop at
    // its size or first entry.
    other.ports[1].maxWatts = 21;
    EXPECT_NE(other, base);
    other = base;
    other.totalMaxWatts = 64;
    EXPECT_NE(other, base);
}
