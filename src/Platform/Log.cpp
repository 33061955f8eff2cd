/*
 * Keeps each channel in a function-local static, so it is built on the first call, once even with
 * several threads, and does not depend on the initialisation order of other source files. Callers
 * get a reference to that one shared object.
 */
#include "Platform/Log.h"

#include "BuildConfig.h"

namespace Log {

QString subsystem()
{
    static const QString text = QString::fromLatin1(BuildConfig::bundleIdentifier);
    return text;
}

const LogChannel& monitoring()
{
    static const LogChannel channel(subsystem(), QStringLiteral("monitoring"));
    return channel;
}

const LogChannel& providers()
{
    static const LogChannel channel(subsystem(), QStringLiteral("providers"));
    return channel;
}

const LogChannel& persistence()
{
    static const LogChannel channel(subsystem(), QStringLiteral("persistence"));
    return channel;
}

const LogChannel& alerts()
{
    static const LogChannel channel(subsystem(), QStringLiteral("alerts"));
    return channel;
}

const LogChannel& app()
{
    static const LogChannel channel(subsystem(), QStringLiteral("app"));
    return channel;
}

}  // namespace Log
