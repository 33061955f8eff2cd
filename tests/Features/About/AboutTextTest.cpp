#include "Features/About/AboutText.h"

#include <gtest/gtest.h>

namespace {

TEST(AboutTextTest, VersionShowsDashForMissingParts)
{
    EXPECT_EQ(AboutText::version(QStringLiteral("1.2"), QStringLiteral("45")), QStringLiteral("Versión 1.2 (45)"));
    EXPECT_EQ(AboutText::version(std::nullopt, std::nullopt), QStringLiteral("Versión — (—)"));
    EXPECT_EQ(AboutText::version(QStringLiteral("1.0.0"), std::nullopt), QStringLiteral("Versión 1.0.0 (—)"));
    // An empty string counts as missing just as nullopt does, and one missing part leaves the
    // other as given.
    EXPECT_EQ(AboutText::version(QString(), QStringLiteral("7")), QStringLiteral("Versión — (7)"));
}

TEST(AboutTextTest, CopyrightFallsBackToTheBuiltInLine)
{
    EXPECT_EQ(AboutText::copyright(QStringLiteral("© 2030 Alguien")), QStringLiteral("© 2030 Alguien"));
    EXPECT_EQ(AboutText::copyright(std::nullopt), AboutText::builtInCopyright());
    EXPECT_EQ(AboutText::copyright(QString()), AboutText::builtInCopyright());
    EXPECT_FALSE(AboutText::builtInCopyright().isEmpty());
}

}  // namespace
