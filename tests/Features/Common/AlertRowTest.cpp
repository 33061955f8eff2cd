/*
 * Checks what an alert row shows for an alert event: its texts and symbol, the unread dot, its
 * height and what a screen reader gets. Most tests build the event in memory with a fixed time,
 * while one reads it from a store file to reach a kind the enum lacks. The painting tests draw the
 * row into an image and examine the pixels near its right edge.
 */
#include "Features/Common/AlertRow.h"
#include "Data/AlertEventRecord.h"
#include "Data/StoreContainer.h"
#include "Features/ViewTestSupport.h"

#include <QAccessible>
#include <QImage>
#include <QTemporaryDir>

#include <QTest>
#include <SQLiteCpp/Database.h>

#include <gtest/gtest.h>

using namespace ViewTest;

namespace {

// Key, device and time are the same for each event, so two rows differ just in what the caller
// passes. The callers don't keep the returned pointer, so a row has to copy what it shows while it
// is being built.
std::shared_ptr<AlertEventRecord> record(AlertKind kind, bool isRead,
                                         const QString& message = QStringLiteral("Mensaje"))
{
    auto event = std::make_shared<AlertEventRecord>(AlertTrigger{
        kind, QStringLiteral("usb.1"), QStringLiteral("iPhone"), message, timestampFromMSecs(1'797'440'700'000)});
    event->setIsRead(isRead);
    return event;
}

TEST(AlertRowTest, UnknownStoredKindDrawsAsStaleDevice)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Ohmcrest.store"));
    // Opening the store once creates the file with its tables. It is closed again at once, before
    // the plain database connection writes to it.
    StoreContainer::open(path).reset();
    {
        // The inner block closes this connection before the store is opened again. Writing the row
        // in SQL is what allows a kind that AlertKind cannot express.
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE);
        db.exec("INSERT INTO AlertEventRecord (timestamp, kindRaw, deviceKey, deviceName, message, isRead) "
                "VALUES (1, 'solarFlare', 'k', 'n', 'm', 0)");
    }
    auto container = StoreContainer::open(path);
    const auto event = container->mainContext().fetch<AlertEventRecord>().value(0);
    ASSERT_TRUE(event);
    const AlertRow row(*event);
    EXPECT_EQ(row.kind(), AlertKind::staleDevice);
    EXPECT_EQ(row.title(), QStringLiteral("Dispositivo sin actualizar"));
    EXPECT_EQ(row.symbolName(), QStringLiteral("clock.badge.exclamationmark"));
}

TEST(AlertRowTest, HighPowerShowsItsTitleMessageAndDotWhileUnread)
{
    LocaleScope spanish;
    const AlertRow unread(*record(AlertKind::highPower, false, QStringLiteral("Consumo de 120 W")));
    EXPECT_EQ(unread.title(), QStringLiteral("Consumo elevado"));
    EXPECT_EQ(unread.symbolName(), QStringLiteral("gauge.with.dots.needle.67percent"));
    EXPECT_EQ(unread.message(), QStringLiteral("Consumo de 120 W"));
    EXPECT_TRUE(unread.isUnread());
    EXPECT_TRUE(unread.accessibleName().contains(QStringLiteral("Consumo de 120 W")));

    const AlertRow read(*record(AlertKind::highPower, true));
    EXPECT_FALSE(read.isUnread());
    // Both events have the same timestamp, so being read must not change the time text.
    EXPECT_EQ(read.timeText(), unread.timeText());
}

// A high-power row drawn 500 x 60 on white.
QImage drawnRow(bool isRead)
{
    AlertRow row(*record(AlertKind::highPower, isRead));
    row.resize(500, 60);
    QImage image(row.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is filled before drawing. The white also gives
    // the pixel checks a known background.
    image.fill(Qt::white);
    // render() paints the widget without showing it, so no window is needed.
    row.render(&image);
    return image;
}

// The unread dot is drawn in the accent colour under the time; a read row has none.
TEST(AlertRowTest, OnlyAnUnreadRowPaintsTheDot)
{
    // Accent-blue pixels at the trailing edge.
    auto bluePixels = [](bool isRead) {
        const QImage image = drawnRow(isRead);
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = image.width() - 20; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // White fails on its red of 255, and grey fails because its red and blue are
                // equal. A strong blue passes.
                count += c.blue() > 200 && c.red() < 120 ? 1 : 0;
            }
        return count;
    };
    EXPECT_GT(bluePixels(false), 10);
    EXPECT_EQ(bluePixels(true), 0);
}

// In a list of read and unread rows, every time sits at one height: the
// dot's place under it is kept in a read row too.
TEST(AlertRowTest, ReadAndUnreadRowsDrawTheirTimesAtOneHeight)
{
    // The topmost and bottommost rows of dark ink in the time's column,
    // above where the dot goes.
    auto timeInk = [](bool isRead) {
        const QImage image = drawnRow(isRead);
        // -1 stands for no ink found. The check on the unread row below needs it, since two empty
        // results would compare as equal.
        int top = -1;
        int bottom = -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = image.width() - 120; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Takes dark pixels that are nearly grey, as text is. The dot's blue, over 200
                // with red under 120, differs by more than 80 and is left out.
                if (c.lightness() < 160 && std::abs(c.red() - c.blue()) < 40) {
                    // The top is set by the first line with ink and the bottom moves on with each
                    // later one. One such pixel settles a line, hence the break.
                    top = top < 0 ? y : top;
                    bottom = y;
                    break;
                }
            }
        }
        return std::pair{top, bottom};
    };
    const auto unread = timeInk(false);
    const auto read = timeInk(true);
    ASSERT_GE(unread.first, 0);
    EXPECT_EQ(read, unread);
}

TEST(AlertRowTest, LongMessagesWrapAndMakeTheRowTaller)
{
    const AlertRow shortRow(*record(AlertKind::lowBattery, true));
    // Forty letters and a space, eight times, make 328 characters. The spaces give the text places
    // to wrap.
    const AlertRow longRow(*record(AlertKind::lowBattery, true, QString(40, QChar(u'x')).append(' ').repeated(8)));
    EXPECT_GT(longRow.heightForWidth(400), shortRow.heightForWidth(400));
}

// A screen reader reads the row as sentences: the title, the message and
// the time, each ending in exactly one stop of its own.
struct SpokenCase {
    const char* name;
    QString message;
    QString spoken;  // what comes between the title and the time
};

// Names the case in a failure instead of dumping its bytes.
void PrintTo(const SpokenCase& c, std::ostream* out) { *out << c.name; }

class AlertRowSpokenTest : public ::testing::TestWithParam<SpokenCase> {};

TEST_P(AlertRowSpokenTest, TheAccessibleNameEndsEachSentenceOnce)
{
    LocaleScope spanish;
    const AlertRow row(*record(AlertKind::fullyCharged, false, GetParam().message));
    // The space belongs to the message, so an empty message must add neither text nor a second
    // space before the time.
    const QString spoken = GetParam().spoken.isEmpty() ? QString() : GetParam().spoken + QLatin1Char(' ');
    // Compared as std::string so that a failure prints readable text.
    EXPECT_EQ(row.accessibleName().toStdString(),
              (QStringLiteral("Batería completamente cargada. ") + spoken + row.timeText()).toStdString());
    EXPECT_FALSE(row.accessibleName().contains(QStringLiteral(".."))) << row.accessibleName().toStdString();
}

// A full stop, an ellipsis, an exclamation mark and a question mark each count as an ending, and a
// stop is added only where none is present. Trailing spaces don't hide an ending: "iPhone cargado.
// " is spoken as "iPhone cargado."
INSTANTIATE_TEST_SUITE_P(
    Messages, AlertRowSpokenTest,
    ::testing::Values(SpokenCase{"WithoutAStopGetsOne", QStringLiteral("iPhone está cargado al 100 %"),
                                 QStringLiteral("iPhone está cargado al 100 %.")},
                      SpokenCase{"EndingInAFullStopKeepsOnlyIt", QStringLiteral("iPhone llegó al 80%."),
                                 QStringLiteral("iPhone llegó al 80%.")},
                      SpokenCase{"EndingInAnEllipsisKeepsIt", QStringLiteral("iPhone sigue cargando…"),
                                 QStringLiteral("iPhone sigue cargando…")},
                      SpokenCase{"EndingInAnExclamationKeepsIt", QStringLiteral("¡iPhone cargado!"),
                                 QStringLiteral("¡iPhone cargado!")},
                      SpokenCase{"EndingInAQuestionKeepsIt", QStringLiteral("¿Sigue conectado el iPhone?"),
                                 QStringLiteral("¿Sigue conectado el iPhone?")},
                      SpokenCase{"SpacesAfterTheStopAreDropped", QStringLiteral("iPhone cargado.  "),
                                 QStringLiteral("iPhone cargado.")},
                      SpokenCase{"AnEmptyMessageIsLeftOut", QString(), QString()}),
    [](const auto& info) { return std::string(info.param.name); });

// The row only informs: a screen reader reads it as a list item with
// nothing to press, and a click changes nothing.
TEST(AlertRowTest, IsReadAsAListItemWithNothingToPress)
{
    AlertRow row(*record(AlertKind::disconnected, false));
    row.resize(400, 40);
    // Asks for the same interface a screen reader would use, so role and name are checked as they
    // are exposed.
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&row);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->role(), QAccessible::ListItem);
    EXPECT_EQ(read->text(QAccessible::Name), row.accessibleName());
    // A widget may have no action interface at all. That counts as having no actions, and the
    // checks below then pass.
    const QStringList actions = read->actionInterface() ? read->actionInterface()->actionNames() : QStringList();
    EXPECT_FALSE(actions.contains(QAccessibleActionInterface::pressAction())) << actions.join(u',').toStdString();
    EXPECT_FALSE(actions.contains(QAccessibleActionInterface::toggleAction())) << actions.join(u',').toStdString();
    // The row starts unread, so a click that marked it as read would show in the next check.
    QTest::mouseClick(&row, Qt::LeftButton);
    EXPECT_TRUE(row.isUnread());
}

}  // namespace
