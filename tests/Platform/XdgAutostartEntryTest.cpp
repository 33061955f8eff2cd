/*
 * Exercises the desktop entry that starts the application at login, from writing it to removing
 * it, with a temporary folder as the configuration home. The status is read from the file itself,
 * so tests can put any text there and ask again. Registering and unregistering return nullopt on
 * success and otherwise a message for the user. The quoting of the Exec line and the choice of the
 * configuration folder are checked through static functions that need no entry object.
 */
#include "Platform/XdgAutostartEntry.h"

#include "Support/ScopedEnvironment.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

TEST(XdgAutostartEntry, RegisterWritesTheEntryAndUnregisterRemovesIt)
{
    QTemporaryDir config;
    XdgAutostartEntry entry(config.path(), QStringLiteral("/opt/ohmcrest/bin/ohmcrest"));
    EXPECT_EQ(entry.filePath(), config.path() + QStringLiteral("/autostart/org.ohmcrest.Ohmcrest.desktop"));
    EXPECT_EQ(entry.settingsLocation(), config.path() + QStringLiteral("/autostart"));
    // Neither the file nor its folder exists yet; registerItem() has to create both.
    EXPECT_EQ(entry.status(), LoginItemStatus::notRegistered);

    EXPECT_EQ(entry.registerItem(), std::nullopt);
    EXPECT_EQ(entry.status(), LoginItemStatus::enabled);
    const QByteArray text = contents(entry.filePath());
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\nType=Application\n"));
    // The line breaks on both sides make sure that Exec is a complete line, with nothing after the
    // closing quote.
    EXPECT_TRUE(text.contains("\nExec=\"/opt/ohmcrest/bin/ohmcrest\"\n"));

    // Registering twice is harmless and leaves no temporary files behind.
    EXPECT_EQ(entry.registerItem(), std::nullopt);
    // Without QDir::Hidden a leftover file whose name starts with a dot would go unnoticed.
    EXPECT_EQ(QDir(entry.settingsLocation()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("org.ohmcrest.Ohmcrest.desktop")});

    EXPECT_EQ(entry.unregisterItem(), std::nullopt);
    EXPECT_FALSE(QFile::exists(entry.filePath()));
    EXPECT_EQ(entry.status(), LoginItemStatus::notRegistered);
    // Removing an entry that is already gone counts as success.
    EXPECT_EQ(entry.unregisterItem(), std::nullopt);
}

TEST(XdgAutostartEntry, AnEntrySwitchedOffByTheDesktopIsNotEnabled)
{
    QTemporaryDir config;
    XdgAutostartEntry entry(config.path(), QStringLiteral("/usr/bin/ohmcrest"));
    // An entry needs its [Desktop Entry] group, and only the keys in that group can switch it off:
    // the Hidden=true under [Desktop Action x] changes nothing. A missing Type does not disable it
    // either.
    const struct {
        QByteArray text;
        LoginItemStatus status;
    } cases[] = {
        {"[Desktop Entry]\nType=Application\nExec=ohmcrest\n", LoginItemStatus::enabled},
        {"[Desktop Entry]\nExec=ohmcrest\nHidden=true\n", LoginItemStatus::notRegistered},
        {"[Desktop Entry]\nExec=ohmcrest\nX-GNOME-Autostart-enabled=false\n", LoginItemStatus::notRegistered},
        {"[Desktop Entry]\nExec=ohmcrest\n[Desktop Action x]\nHidden=true\n", LoginItemStatus::enabled},
        {"not an entry at all", LoginItemStatus::notRegistered},
        {"", LoginItemStatus::notRegistered},
    };
    for (const auto& c : cases) {
        // The same object serves all rows, so a status remembered from an earlier row would fail
        // the next one.
        writeFile(entry.filePath(), c.text);
        EXPECT_EQ(entry.status(), c.status) << c.text.constData();
    }
}

TEST(XdgAutostartEntry, FailuresAreDescribed)
{
    QTemporaryDir config;
    // The autostart folder cannot be made where a file stands.
    writeFile(config.path() + QStringLiteral("/autostart"), "file");
    XdgAutostartEntry blocked(config.path(), QStringLiteral("/usr/bin/ohmcrest"));
    const auto error = blocked.registerItem();
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->contains(config.path() + QStringLiteral("/autostart"))) << error->toStdString();
    EXPECT_EQ(blocked.status(), LoginItemStatus::notRegistered);

    // An entry path taken by a non-empty folder can be neither replaced nor removed.
    QTemporaryDir other;
    XdgAutostartEntry entry(other.path(), QStringLiteral("/usr/bin/ohmcrest"));
    // The file inside turns the entry's own path into a folder that is not empty.
    writeFile(entry.filePath() + QStringLiteral("/inside"), "x");
    // Why, in Spanish: the system's own texts would be English.
    EXPECT_EQ(entry.registerItem().value_or(QString()).toStdString(),
              ("No se pudo escribir " + entry.filePath() + ": es una carpeta, no un archivo").toStdString());
    EXPECT_EQ(entry.unregisterItem().value_or(QString()).toStdString(),
              ("No se pudo borrar " + entry.filePath() + ": es una carpeta, no un archivo").toStdString());
    EXPECT_EQ(entry.status(), LoginItemStatus::notRegistered);
}

TEST(XdgAutostartEntry, ExecPathsAreQuotedSoNothingIsReadAsCode)
{
    // Two layers of escaping apply in turn. Quoting the argument puts a backslash before a quote,
    // backtick, dollar or backslash; the string rules of the entry then double every backslash. So
    // $ becomes \$ and then \\$, and a single backslash ends up as four. A percent sign is doubled
    // because it would start a field code, and a line break becomes a backslash and the letter n.
    const struct {
        QString path;
        QString exec;
    } cases[] = {
        {QStringLiteral("/usr/bin/ohmcrest"), QStringLiteral(R"("/usr/bin/ohmcrest")")},
        {QStringLiteral("/home/ana/Mis apps/ohmcrest"), QStringLiteral(R"("/home/ana/Mis apps/ohmcrest")")},
        {QStringLiteral("/opt/100%/ohm"), QStringLiteral(R"("/opt/100%%/ohm")")},
        {QStringLiteral("/opt/$HOME/`x`"), QStringLiteral(R"("/opt/\\$HOME/\\`x\\`")")},
        {QStringLiteral("/opt/a\"b\\c"), QStringLiteral(R"("/opt/a\\"b\\\\c")")},
        {QStringLiteral("/opt/a\nExec=evil"), QStringLiteral(R"("/opt/a\nExec=evil")")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XdgAutostartEntry::execArgument(c.path), c.exec) << c.path.toStdString();
    // A line break in the path never starts a line of its own in the entry.
    const QByteArray text = XdgAutostartEntry::contents(QStringLiteral("/opt/a\nHidden=true"));
    // A line break that got through from the path would make this seven.
    EXPECT_EQ(text.count("\n"), 6);
    EXPECT_FALSE(text.contains("\nHidden=true"));
}

TEST(XdgAutostartEntry, ConfigHomeFollowsTheEnvironment)
{
    ScopedEnvironment configHome("XDG_CONFIG_HOME", "/tmp/ohm-config");
    EXPECT_EQ(XdgAutostartEntry::standardConfigHome(), QStringLiteral("/tmp/ohm-config"));
    // A relative path is ignored, just like an unset variable, since it would depend on the
    // working directory.
    configHome.set("relative/path");
    EXPECT_EQ(XdgAutostartEntry::standardConfigHome(), QDir::homePath() + QStringLiteral("/.config"));
    configHome.set(std::nullopt);
    EXPECT_EQ(XdgAutostartEntry::standardConfigHome(), QDir::homePath() + QStringLiteral("/.config"));
}
