/*
 * Checks how log messages are composed and which of them get through. The first tests call compose
 * directly to cover redaction, boolean markers and number formatting. The later ones log through
 * the shared channels and watch through the observer, a process-wide hook that has to be cleared
 * before the variables it captures go away.
 */
#include "Platform/Log.h"

#include "Support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

TEST(LogChannel, PrivateAndUnmarkedTextArgumentsAreRedacted)
{
    // Only the marker differs between the two text arguments, and the private one is replaced
    // whole.
    EXPECT_EQ(LogChannel::compose(u"Alerta %{public}s · %{private}s",
                                  {QStringLiteral("lowBattery"), QStringLiteral("bt.secret")}),
              QStringLiteral("Alerta lowBattery · <private>"));
    // A number without a marker is shown, unlike text without one.
    EXPECT_EQ(LogChannel::compose(u"Proveedor %{public}s: %ld lecturas", {QStringLiteral("mac.battery"), 3}),
              QStringLiteral("Proveedor mac.battery: 3 lecturas"));
    EXPECT_EQ(LogChannel::compose(u"clave %s", {QStringLiteral("usb.ABC")}), QStringLiteral("clave <private>"));
    // An explicit private marker hides numbers too, and %% still prints one percent sign.
    EXPECT_EQ(LogChannel::compose(u"%{private}d %%", {42}), QStringLiteral("<private> %"));
}

TEST(LogChannel, BooleanMarkerPrintsTrueOrFalse)
{
    EXPECT_EQ(LogChannel::compose(u"almacén %{bool}d, preferencias %ld", {true, 3}),
              QStringLiteral("almacén true, preferencias 3"));
    // The marker turns 1 into true; without it, a true passed to %d prints as 1.
    EXPECT_EQ(LogChannel::compose(u"%{bool}d %{public, bool}d %d", {false, 1, true}), QStringLiteral("false true 1"));
    // Private wins over bool, so even the truth value stays hidden.
    EXPECT_EQ(LogChannel::compose(u"%{private, bool}d", {true}), QStringLiteral("<private>"));
}

TEST(LogChannel, NumbersIgnoreTheUserLocale)
{
    // Spanish would write 40,0 with a comma, so a formatter that followed the default locale would
    // fail here.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    EXPECT_EQ(LogChannel::compose(u"%{public}.1f W", {40.0}), QStringLiteral("40.0 W"));
    EXPECT_EQ(LogChannel::compose(u"%{public}f", {1.5}), QStringLiteral("1.500000"));
    QLocale::setDefault(QLocale::c());
}

TEST(LogChannel, ChannelsShareTheSubsystemAndReachTheObserver)
{
    EXPECT_EQ(Log::alerts().subsystem(), Log::app().subsystem());
    EXPECT_EQ(Log::persistence().category(), QStringLiteral("persistence"));
    // Same address twice: the accessor hands out one shared channel, not a new one per call.
    EXPECT_EQ(&Log::monitoring(), &Log::monitoring());

    QString seen;
    // Starts at a level other than the expected one, so the check below cannot pass by accident.
    LogLevel seenLevel = LogLevel::debug;
    LogChannel::setObserver([&](const LogChannel& channel, LogLevel level, const QString& message) {
        seen = channel.category() + QLatin1Char(':') + message;
        seenLevel = level;
    });
    Log::alerts().info(u"Alerta %{public}s · %{private}s",
                       {QStringLiteral("highPower"), QStringLiteral("mac.internal")});
    // The observer holds references to local variables and must not outlive them.
    LogChannel::setObserver({});
    EXPECT_EQ(seen, QStringLiteral("alerts:Alerta highPower · <private>"));
    EXPECT_EQ(seenLevel, LogLevel::info);
}

TEST(LogChannel, DebugLinesAreWrittenOnlyWhereTheLoggingRulesEnableThem)
{
    // Logging rules are read when the application starts, so each case runs
    // in a fresh process; an empty configuration folder keeps a developer's
    // qtlogging.ini out of it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir config;
    ScopedEnvironment configHome("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const QByteArray monitoring = (Log::subsystem() + QStringLiteral(".monitoring")).toUtf8();
    struct Case {
        std::optional<QByteArray> rules;
        // A regular expression matched against the child's stderr, hence the escaped brackets.
        const char* written;
    };
    for (const Case& c : {
             // The words come in call order: monitoring first, then alerts. Without rules each
             // channel gives only info. Enabling debug for monitoring adds one word at the front,
             // and the wildcard adds one for each channel.
             Case{std::nullopt, "\\[info info\\]"},
             Case{QByteArray(""), "\\[info info\\]"},
             Case{monitoring + ".debug=true", "\\[debug info info\\]"},
             Case{QByteArray("*.debug=true"), "\\[debug info debug info\\]"},
             Case{monitoring + ".debug=false", "\\[info info\\]"},
         }) {
        SCOPED_TRACE(c.rules.value_or("(unset)").toStdString());
        // Set in the parent before the child starts, because the child inherits the environment
        // and reads its rules from there.
        ScopedEnvironment rules("QT_LOGGING_RULES", c.rules);
        EXPECT_EXIT(
            {
                QString written;
                LogChannel::setObserver([&](const LogChannel&, LogLevel level, const QString&) {
                    written += level == LogLevel::debug ? QStringLiteral("debug ") : QStringLiteral("info ");
                });
                for (const LogChannel* channel : {&Log::monitoring(), &Log::alerts()}) {
                    // Called whatever the rules say; whether it reaches the observer is what the
                    // case measures.
                    channel->debug(u"detalle");
                    channel->info(u"hecho");
                }
                LogChannel::setObserver({});
                fprintf(stderr, "[%s]\n", qPrintable(written.trimmed()));
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), c.written);
    }
}
