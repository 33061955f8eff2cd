#include "Infrastructure/System/LaunchAtLoginService.h"

#include "Platform/XdgAutostartEntry.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// A login item that answers as told, for the statuses this system never has.
class ScriptedLoginItem final : public LoginItem {
public:
    LoginItemStatus current = LoginItemStatus::notRegistered;
    LoginItemStatus afterCall = LoginItemStatus::notRegistered;
    std::optional<QString> error;

    LoginItemStatus status() const override { return current; }
    std::optional<QString> registerItem() override { return answer(); }
    std::optional<QString> unregisterItem() override { return answer(); }
    QString settingsLocation() const override { return QStringLiteral("/settings"); }

private:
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
    service.set(false);
    service.set(true);
    EXPECT_TRUE(service.isEnabled());
    EXPECT_EQ(enabledChanged.count(), 2);
}

TEST(LaunchAtLoginService, RegisteredButAwaitingApprovalIsOffWithoutError)
{
    auto item = std::make_unique<ScriptedLoginItem>();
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
    EXPECT_EQ(errorChanged.count(), 2);
}

TEST(LaunchAtLoginService, FailureToWriteTheEntryIsReported)
{
    QTemporaryDir config;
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
