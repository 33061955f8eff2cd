#include "Infrastructure/System/SystemInfo.h"

#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <thread>

TEST(SystemInfo, ModelComesFromTheFirmwareElseTheDeviceTree)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.filePath(QStringLiteral("sys"));
    const QString procModel = dir.filePath(QStringLiteral("proc/device-tree/model"));
    const QString sysModel = root + QStringLiteral("/firmware/devicetree/base/model");
    const QStringList deviceTree{procModel, sysModel};

    EXPECT_EQ(SystemInfo::readModelIdentifier(root, deviceTree), std::nullopt);

    writeFile(sysModel, QByteArray("Raspberry Pi 4 Model B Rev 1.4\0", 31));
    EXPECT_EQ(SystemInfo::readModelIdentifier(root, deviceTree), QStringLiteral("Raspberry Pi 4 Model B Rev 1.4"));

    writeFile(procModel, QByteArray("Apple MacBook Air (M2, 2022)\0apple,j413\0", 40));
    EXPECT_EQ(SystemInfo::readModelIdentifier(root, deviceTree), QStringLiteral("Apple MacBook Air (M2, 2022)"));

    writeFile(root + QStringLiteral("/class/dmi/id/product_name"), "  \n");
    EXPECT_EQ(SystemInfo::readModelIdentifier(root, deviceTree), QStringLiteral("Apple MacBook Air (M2, 2022)"));

    writeFile(root + QStringLiteral("/class/dmi/id/product_name"), "20XW0055GE \xff\n");
    EXPECT_EQ(SystemInfo::readModelIdentifier(root, deviceTree), QStringLiteral("20XW0055GE \uFFFD"));
}

TEST(SystemInfo, ModelIdentifierIsWorkedOutOnce)
{
    const auto first = SystemInfo::modelIdentifier();
    std::optional<QString> fromThread;
    std::thread([&] { fromThread = SystemInfo::modelIdentifier(); }).join();
    EXPECT_EQ(fromThread, first);
}

TEST(SystemInfo, PrettyHostnameFromMachineInfo)
{
    EXPECT_EQ(SystemInfo::prettyHostnameFromMachineInfo("PRETTY_HOSTNAME=\"Portátil de Ana\"\nCHASSIS=laptop\n"),
              QStringLiteral("Portátil de Ana"));
    EXPECT_EQ(SystemInfo::prettyHostnameFromMachineInfo("CHASSIS=laptop\nPRETTY_HOSTNAME='Mi \"equipo\"'"),
              QStringLiteral("Mi \"equipo\""));
    EXPECT_EQ(SystemInfo::prettyHostnameFromMachineInfo("PRETTY_HOSTNAME=\"Lab \\\"3\\\"\""), QStringLiteral("Lab \"3\""));
    EXPECT_EQ(SystemInfo::prettyHostnameFromMachineInfo("PRETTY_HOSTNAME=Estudio"), QStringLiteral("Estudio"));
    EXPECT_EQ(SystemInfo::prettyHostnameFromMachineInfo("PRETTY_HOSTNAME=\"\"\n"), std::nullopt);
    EXPECT_EQ(SystemInfo::prettyHostnameFromMachineInfo("# PRETTY_HOSTNAME=Viejo\nCHASSIS=desktop\n"), std::nullopt);
    EXPECT_EQ(SystemInfo::prettyHostnameFromMachineInfo(""), std::nullopt);
}

TEST(SystemInfo, ComputerNameIsNeverEmpty)
{
    const auto name = SystemInfo::computerName();
    if (name) {
        EXPECT_FALSE(name->trimmed().isEmpty());
    }
}
