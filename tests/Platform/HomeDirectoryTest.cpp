#include "Platform/HomeDirectory.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

TEST(HomeDirectory, PrefersHomeElseTheUserDatabase)
{
    const bool had = qEnvironmentVariableIsSet("HOME");
    const QByteArray previous = qgetenv("HOME");

    qputenv("HOME", "/somewhere/else");
    EXPECT_EQ(HomeDirectory::path(), QStringLiteral("/somewhere/else"));

    qunsetenv("HOME");
    const passwd* entry = getpwuid(getuid());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(HomeDirectory::path(), QString::fromLocal8Bit(entry->pw_dir));

    if (had)
        qputenv("HOME", previous);
}
