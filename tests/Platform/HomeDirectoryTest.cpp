/*
 * Checks that a set HOME wins over the password database, and that the database's entry is used
 * once HOME is unset.
 */
#include "Platform/HomeDirectory.h"

#include "Support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

TEST(HomeDirectory, PrefersHomeElseTheUserDatabase)
{
    ScopedEnvironment home("HOME", "/somewhere/else");
    EXPECT_EQ(HomeDirectory::path(), QStringLiteral("/somewhere/else"));

    home.set(std::nullopt);
    const passwd* entry = getpwuid(getuid());
    // Without an entry for the current user there is nothing to compare with.
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(HomeDirectory::path(), QString::fromLocal8Bit(entry->pw_dir));
}
