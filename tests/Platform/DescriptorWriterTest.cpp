/*
 * Checks the writer against real descriptors: a regular file for complete output and a device that
 * refuses data for errors. The tests open and close the descriptors themselves, around the
 * writer's use of them.
 */
#include "Platform/DescriptorWriter.h"

#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

TEST(DescriptorWriter, WritesEverythingStraightToTheDescriptor)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(descriptor, 0);
    {
        DescriptorWriter writer(descriptor);
        // Large enough that a single short write would show up in the returned count.
        const QByteArray big(200'000, 'x');
        EXPECT_EQ(writer.write("a,b\n"), 4);
        EXPECT_EQ(writer.write(big), big.size());
        EXPECT_EQ(writer.error(), 0);
    }
    ::close(descriptor);
    // The 4 bytes of the first write plus 200,000 of the second, in that order.
    EXPECT_EQ(contents(path).size(), 200'004);
    EXPECT_TRUE(contents(path).startsWith("a,b\nxxx"));
}

// /dev/full is a real device: every write to it fails with ENOSPC.
TEST(DescriptorWriter, KeepsTheErrnoOfAFullDisk)
{
    const int descriptor = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(descriptor, 0) << "/dev/full is missing";
    DescriptorWriter writer(descriptor);
    EXPECT_EQ(writer.write("a,b\n"), -1);
    EXPECT_EQ(writer.error(), ENOSPC);
    // The first failure is the one kept; nothing more is tried.
    EXPECT_EQ(writer.write("c"), -1);
    EXPECT_EQ(writer.error(), ENOSPC);
    ::close(descriptor);
}
