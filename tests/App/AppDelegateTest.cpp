#include "App/AppDelegate.h"

#include "Core/AppSettings.h"
#include "Platform/PreferenceStore.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

namespace {

class AppDelegateTest : public ::testing::Test {
protected:
    void TearDown() override { QGuiApplication::setQuitOnLastWindowClosed(true); }

    // Settings read from a store holding `stored` under "showMenuBarIcon"
    // (nothing when it is invalid), and a delegate over them.
    void start(const QVariant& stored)
    {
        delegate.reset();
        settings.reset();
        store = std::make_unique<PreferenceStore>(dir.filePath(QStringLiteral("prefs.plist")));
        store->remove(QStringLiteral("showMenuBarIcon"));
        if (stored.isValid()) {
            ASSERT_TRUE(store->setValue(QStringLiteral("showMenuBarIcon"), stored));
        }
        settings = std::make_unique<AppSettings>(*store);
        delegate = std::make_unique<AppDelegate>([this]() -> const AppSettings& { return *settings; },
                                                 [] { return true; });
    }

    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> store;
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<AppDelegate> delegate;
};

}  // namespace

TEST_F(AppDelegateTest, QuittingOnTheLastWindowFollowsTheSettingTheTrayIconFollows)
{
    struct Case {
        const char* name;
        QVariant stored;
        bool iconOn;
    };
    const std::vector<Case> cases = {
        {"absent", QVariant(), true},   {"true", true, true},
        {"false", false, false},        {"integer 0", qint64(0), false},
        {"integer 1", qint64(1), true}, {"real 0.0", 0.0, false},
        {"integer 2", qint64(2), true}, {"text NO", QStringLiteral("NO"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.stored);
        ASSERT_EQ(settings->showMenuBarIcon(), c.iconOn);
        EXPECT_EQ(delegate->applicationShouldTerminateAfterLastWindowClosed(), !c.iconOn);
    }
}

TEST_F(AppDelegateTest, ClosingTheLastWindowWithTheIconHiddenQuitsInsteadOfGoingToTheTray)
{
    // A stored integer 0 hides the tray icon; the delegate must not then keep
    // a process alive with no window and no icon.
    for (const auto& [stored, iconOn] : {std::pair{QVariant(qint64(0)), false}, std::pair{QVariant(qint64(1)), true}}) {
        SCOPED_TRACE(stored.toLongLong());
        start(stored);
        delegate->applicationDidFinishLaunching();
        QWidget window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.close();
        EXPECT_EQ(QGuiApplication::quitOnLastWindowClosed(), !iconOn);
        EXPECT_EQ(delegate->activationPolicy(), iconOn ? ActivationPolicy::accessory : ActivationPolicy::regular);
    }
}

TEST_F(AppDelegateTest, AChangeOfTheSettingTakesEffectAtTheNextClose)
{
    start(true);
    EXPECT_FALSE(delegate->applicationShouldTerminateAfterLastWindowClosed());
    settings->setShowMenuBarIcon(false);
    EXPECT_TRUE(delegate->applicationShouldTerminateAfterLastWindowClosed());
}
