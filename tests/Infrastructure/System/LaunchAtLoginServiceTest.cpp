/*
 * Tests the start-at-login switch against two kinds of login item: the real autostart entry,
 * written under a temporary config directory, and a scripted one that returns chosen statuses and
 * errors. The service takes ownership of the item and reads its status when created; the tests
 * then call set() and look at the status, the last error, the signals and the log. The final tests
 * check which program path is chosen, decoding the written Exec value as a launcher would and
 * comparing it with the installed path.
 */
#include "Infrastructure/System/LaunchAtLoginService.h"

#include "Platform/XdgAutostartEntry.h"
#include "Support/LogCapture.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// A login item that answers as told, for the statuses this system never has.
class ScriptedLoginItem final : public LoginItem {
public:
    LoginItemStatus current = LoginItemStatus::notRegistered;
    // Takes effect after a register or unregister call, whichever of the two it was.
    LoginItemStatus afterCall = LoginItemStatus::notRegistered;
    std::optional<QString> error;

    LoginItemStatus status() const override { return current; }
    std::optional<QString> registerItem() override { return answer(); }
    std::optional<QString> unregisterItem() override { return answer(); }
    QString settingsLocation() const override { return QStringLiteral("/settings"); }

private:
    // The status moves to afterCall even when an error is returned, so a test in which a failed
    // call changes nothing must set both statuses alike.
    std::optional<QString> answer()
    {
        current = afterCall;
        return error;
    }
};

}  // namespace

TEST(LaunchAtLoginService, ReadsTheStateAtCreationAndSwitchesTheAutostartEntry)
{
    QTemporaryDir config;
    // Writing the entry before the service exists is what shows that the constructor reads the
    // state: no set() has run by the first check.
    XdgAutostartEntry(config.path(), QStringLiteral("/usr/bin/ohmcrest")).registerItem();

    LaunchAtLoginService service(
        std::make_unique<XdgAutostartEntry>(config.path(), QStringLiteral("/usr/bin/ohmcrest")));
    EXPECT_TRUE(service.isEnabled());
    EXPECT_EQ(service.lastError(), std::nullopt);
    EXPECT_EQ(service.settingsLocation(), config.path() + QStringLiteral("/autostart"));

    QSignalSpy enabledChanged(&service, &LaunchAtLoginService::isEnabledChanged);
    service.set(false);
    EXPECT_FALSE(service.isEnabled());
    EXPECT_EQ(service.status(), LoginItemStatus::notRegistered);
    // Repeating the current state must not signal. Of the three set() calls only true to false and
    // false to true count, which gives the 2 expected below.
    service.set(false);
    service.set(true);
    EXPECT_TRUE(service.isEnabled());
    EXPECT_EQ(enabledChanged.count(), 2);
}

TEST(LaunchAtLoginService, RegisteredButAwaitingApprovalIsOffWithoutError)
{
    auto item = std::make_unique<ScriptedLoginItem>();
    // The call returns no error and yet does not end in enabled, so isEnabled() has to follow the
    // status and not the success of the call.
    item->afterCall = LoginItemStatus::requiresApproval;
    LaunchAtLoginService service(std::move(item));
    service.set(true);
    EXPECT_EQ(service.lastError(), std::nullopt);
    EXPECT_FALSE(service.isEnabled());
    EXPECT_EQ(service.status(), LoginItemStatus::requiresApproval);
}

TEST(LaunchAtLoginService, FailedUnregisterKeepsTheErrorAndTheRealStatus)
{
    auto item = std::make_unique<ScriptedLoginItem>();
    item->current = LoginItemStatus::enabled;
    item->afterCall = LoginItemStatus::enabled;
    item->error = QStringLiteral("Operación no permitida");
    // Taken before the move so that the test can change the script later. It stays valid as long
    // as the service, which then owns the item, is alive.
    auto* raw = item.get();
    LaunchAtLoginService service(std::move(item));
    ASSERT_TRUE(service.isEnabled());

    QSignalSpy errorChanged(&service, &LaunchAtLoginService::lastErrorChanged);
    LogCapture log;
    service.set(false);
    EXPECT_EQ(service.lastError(), QStringLiteral("Operación no permitida"));
    EXPECT_TRUE(service.isEnabled());
    EXPECT_EQ(log.at(LogLevel::error), (QList<LogLine>{{QStringLiteral("app"), LogLevel::error,
                                                        QStringLiteral("Inicio automático: Operación no permitida")}}));

    // The next success clears the error.
    raw->error.reset();
    raw->afterCall = LoginItemStatus::notRegistered;
    service.set(false);
    EXPECT_EQ(service.lastError(), std::nullopt);
    EXPECT_FALSE(service.isEnabled());
    // One change when the text appeared and one when it was cleared.
    EXPECT_EQ(errorChanged.count(), 2);
}

TEST(LaunchAtLoginService, FailureToWriteTheEntryIsReported)
{
    QTemporaryDir config;
    // A plain file sits where the autostart directory belongs, so no entry can be created below
    // it.
    QFile blocker(config.path() + QStringLiteral("/autostart"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    LaunchAtLoginService service(
        std::make_unique<XdgAutostartEntry>(config.path(), QStringLiteral("/usr/bin/ohmcrest")));
    LogCapture log;
    service.set(true);
    ASSERT_TRUE(service.lastError().has_value());
    EXPECT_FALSE(service.isEnabled());
    const auto errors = log.at(LogLevel::error);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0], (LogLine{QStringLiteral("app"), LogLevel::error,
                                  QStringLiteral("Inicio automático: ") + *service.lastError()}));
}

namespace {

// What a launcher runs for a one-argument Exec value: the entry's string
// escapes undone, then the double quotes and their backslashes, then "%%".
// None when the value is not one quoted argument that means only itself.
std::optional<QString> launchedProgram(const QByteArray& entryText)
{
    // A later Exec= line replaces an earlier one. Without any, the value stays empty and the
    // length check further down returns nothing.
    QString value;
    for (const QByteArray& line : entryText.split('\n')) {
        if (line.startsWith("Exec="))
            value = QString::fromUtf8(line.mid(5));
    }
    QString unescaped;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash at the very end has no partner and is kept as it is. Otherwise the pair
        // shrinks to one character: \\$ in the file becomes \$ here, and the second loop turns
        // that into a plain $.
        if (value[i] != QLatin1Char('\\') || i + 1 == value.size()) {
            unescaped += value[i];
            continue;
        }
        const QChar next = value[++i];
        unescaped += next == QLatin1Char('n') ? QChar('\n') : next == QLatin1Char('t') ? QChar('\t') : next;
    }
    if (unescaped.size() < 2 || !unescaped.startsWith(QLatin1Char('"')) || !unescaped.endsWith(QLatin1Char('"')))
        return std::nullopt;
    QString program;
    // Runs from after the opening quote to before the closing one, so a look at i + 1 stays inside
    // the string.
    for (qsizetype i = 1; i + 1 < unescaped.size(); ++i) {
        const QChar c = unescaped[i];
        if (c == QLatin1Char('"'))
            return std::nullopt;  // a quote that ends the argument early
        if (c == QLatin1Char('$') || c == QLatin1Char('`'))
            return std::nullopt;  // what a shell would expand inside double quotes
        // The character after a backslash is taken literally and stepped over, so an escaped
        // quote, dollar sign or backtick does not reach the rejections above.
        if (c == QLatin1Char('\\'))
            program += unescaped[++i];
        else if (c == QLatin1Char('%') && unescaped[i + 1] == QLatin1Char('%'))
            program += unescaped[++i];
        else if (c == QLatin1Char('%'))
            return std::nullopt;  // a field code the launcher would expand
        else
            program += c;
    }
    return program;
}

}  // namespace

TEST(LaunchAtLoginService, FromAnInstallTheEntryStartsTheInstalledProgramAsItIsNamed)
{
    QTemporaryDir dir;
    // The directory name gathers characters that are special to an entry or a shell: spaces,
    // double quotes, a dollar sign, backticks, a percent sign and a backslash.
    const QString prefix = dir.path() + QStringLiteral(R"(/mis "apps" $HOME `id` 100% \ya)");
    writeFile(prefix + QStringLiteral("/share/applications/org.ohmcrest.Ohmcrest.desktop"), "[Desktop Entry]\n");
    for (const char* name : {"ohmcrest", "ohmcrest-copia"}) {
        const QString path = prefix + QStringLiteral("/bin/") + QLatin1String(name);
        writeFile(path, "#!/bin/sh\n");
        ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    const QString installed = prefix + QStringLiteral("/bin/ohmcrest");
    // Asked about the copy, the answer is still the program named ohmcrest beside it.
    const QString program = LaunchAtLoginService::programToStart(prefix + QStringLiteral("/bin/ohmcrest-copia"));
    EXPECT_EQ(program, installed);

    QTemporaryDir config;
    LaunchAtLoginService service(std::make_unique<XdgAutostartEntry>(config.path(), program));
    service.set(true);
    ASSERT_TRUE(service.isEnabled());
    // Equality with the plain path shows that the escapes written to the entry cancel out exactly
    // under the launcher's rules.
    EXPECT_EQ(launchedProgram(contents(config.path() + QStringLiteral("/autostart/org.ohmcrest.Ohmcrest.desktop"))),
              installed);
}

TEST(LaunchAtLoginService, OutsideAnInstallTheRunningProgramIsStarted)
{
    QTemporaryDir dir;
    // Unlike the install above, this tree has no share/applications entry, and the path comes back
    // unchanged.
    const QString built = dir.path() + QStringLiteral("/build/src/ohmcrest");
    writeFile(built, "#!/bin/sh\n");
    EXPECT_EQ(LaunchAtLoginService::programToStart(built), built);
    // The test program itself runs from the build tree.
    EXPECT_EQ(LaunchAtLoginService::programToStart(QCoreApplication::applicationFilePath()),
              QCoreApplication::applicationFilePath());
}
