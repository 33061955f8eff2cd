/*
 * Checks how SystemInfo finds the model, the maker and the computer's name. The file readers take
 * a root folder, so the tests build small firmware trees in temporary folders and compare the
 * cleaned text. Firmware text is treated as untidy input: it is decoded, ended at a NUL, trimmed
 * and limited in length, and blank text counts as missing. The cached model and the real host name
 * are tested through the public calls without a root.
 */
#include "Infrastructure/System/SystemInfo.h"

#include "Support/CaseName.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <ostream>

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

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

    // The explicit length keeps the closing NUL that device tree files carry; a plain literal
    // would stop before it.
    writeFile(sysModel, QByteArray("Raspberry Pi 4 Model B Rev 1.4\0", 31));
    EXPECT_EQ(SystemInfo::readModelIdentifier(root, deviceTree), QStringLiteral("Raspberry Pi 4 Model B Rev 1.4"));

    // Both device tree files now exist and the first in the list wins. The 40 bytes hold two
    // NUL-ended strings, of which only the first is the model.
    writeFile(procModel, QByteArray("Apple MacBook Air (M2, 2022)\0apple,j413\0", 40));
    EXPECT_EQ(SystemInfo::readModelIdentifier(root, deviceTree), QStringLiteral("Apple MacBook Air (M2, 2022)"));

    // A product name of nothing but white space does not count, so the device tree still answers.
    writeFile(root + QStringLiteral("/class/dmi/id/product_name"), "  \n");
    EXPECT_EQ(SystemInfo::readModelIdentifier(root, deviceTree), QStringLiteral("Apple MacBook Air (M2, 2022)"));

    // A usable product name takes precedence over both device tree files. The byte 0xFF is not
    // valid UTF-8 and becomes the replacement character instead of spoiling the whole name.
    writeFile(root + QStringLiteral("/class/dmi/id/product_name"), "20XW0055GE \xff\n");
    EXPECT_EQ(SystemInfo::readModelIdentifier(root, deviceTree), QStringLiteral("20XW0055GE \uFFFD"));
}

struct VendorCase {
    const char* name;
    std::optional<QByteArray> file;  // none: no sys_vendor at all
    std::optional<QString> maker;
};

// GoogleTest finds this by its name and argument type, and then shows the case name in failures in
// place of the raw bytes of the struct.
static void PrintTo(const VendorCase& c, std::ostream* os) { *os << c.name; }

class SystemVendor : public ::testing::TestWithParam<VendorCase> {};

TEST_P(SystemVendor, IsReadAsOneLineOfPlainText)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    if (GetParam().file)
        writeFile(dir.filePath(QStringLiteral("class/dmi/id/sys_vendor")), *GetParam().file);
    EXPECT_EQ(SystemInfo::readManufacturer(dir.path()), GetParam().maker);
}

// Control characters count as space and runs collapse: the two control bytes after "HP" become one
// space, while "[31m" is ordinary text and remains. In the last case one UTF-16 unit is left but
// the final character needs two, so it is dropped whole and the text ends one short of the limit.
INSTANTIATE_TEST_SUITE_P(
    Firmware, SystemVendor,
    ::testing::Values(
        VendorCase{"missing_file_is_none", std::nullopt, std::nullopt},
        VendorCase{"blank_file_is_none", QByteArray(" \t\n"), std::nullopt},
        VendorCase{"trailing_newline_is_trimmed", QByteArray("LENOVO\n"), QStringLiteral("LENOVO")},
        VendorCase{"text_ends_at_nul", QByteArray("Dell Inc.\0junk\n", 15), QStringLiteral("Dell Inc.")},
        VendorCase{"controls_and_runs_of_space_are_one_space", QByteArray("  HP\x01\x1b[31m \t Inc\x7f.\r\n"),
                   QStringLiteral("HP [31m Inc .")},
        VendorCase{"invalid_utf8_is_replaced", QByteArray("Fabricante \xff\n"), QStringLiteral("Fabricante \uFFFD")},
        VendorCase{"markup_stays_text", QByteArray("<b>ACME</b> &amp;\n"), QStringLiteral("<b>ACME</b> &amp;")},
        VendorCase{"long_text_is_cut", QByteArray(300, 'x'),
                   QString(SystemInfo::maxFirmwareTextLength, QLatin1Char('x'))},
        VendorCase{"cut_never_splits_a_character",
                   QByteArray(SystemInfo::maxFirmwareTextLength - 1, 'x') + QByteArray("\xf0\x9f\x94\x8c"),
                   QString(SystemInfo::maxFirmwareTextLength - 1, QLatin1Char('x'))}),
    CaseName());

TEST(SystemInfo, ModelIdentifierIsWorkedOutOnce)
{
    // A fresh process, so this test's tree is the one read first: a later
    // change of the firmware's answer, on any thread, is never seen.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child prints to stderr because that is the output EXPECT_EXIT matches. The bars are
    // escaped since a bare one means "or" in the pattern, and a single "Primero" would then be
    // enough. A second reading of the file, by either thread, would show "Segundo".
    EXPECT_EXIT(
        {
            QTemporaryDir dir;
            const QString productName = dir.filePath(QStringLiteral("class/dmi/id/product_name"));
            writeFile(productName, "Primero\n");
            qputenv("OHMCREST_SYSFS_ROOT", QFile::encodeName(dir.path()));
            const auto first = SystemInfo::modelIdentifier();
            writeFile(productName, "Segundo\n");
            std::optional<QString> fromThread;
            std::thread([&] { fromThread = SystemInfo::modelIdentifier(); }).join();
            const auto again = SystemInfo::modelIdentifier();
            fprintf(stderr, "%s|%s|%s\n", qPrintable(first.value_or(QStringLiteral("-"))),
                    qPrintable(fromThread.value_or(QStringLiteral("-"))),
                    qPrintable(again.value_or(QStringLiteral("-"))));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "Primero\\|Primero\\|Primero");
}

TEST(SystemInfo, PrettyHostnameFromMachineInfo)
{
    // The value may be in double quotes, in single quotes or bare, on whichever line, with or
    // without a final newline.
    EXPECT_EQ(SystemInfo::prettyHostnameFromMachineInfo("PRETTY_HOSTNAME=\"Portátil de Ana\"\nCHASSIS=laptop\n"),
              QStringLiteral("Portátil de Ana"));
    EXPECT_EQ(SystemInfo::prettyHostnameFromMachineInfo("CHASSIS=laptop\nPRETTY_HOSTNAME='Mi \"equipo\"'"),
              QStringLiteral("Mi \"equipo\""));
    // Inside double quotes a backslash protects the next quote, so the value goes on to the last
    // one and loses its backslashes.
    EXPECT_EQ(SystemInfo::prettyHostnameFromMachineInfo("PRETTY_HOSTNAME=\"Lab \\\"3\\\"\""),
              QStringLiteral("Lab \"3\""));
    EXPECT_EQ(SystemInfo::prettyHostnameFromMachineInfo("PRETTY_HOSTNAME=Estudio"), QStringLiteral("Estudio"));
    // An empty name and a commented-out entry both count as no name, which leaves room for a
    // fallback.
    EXPECT_EQ(SystemInfo::prettyHostnameFromMachineInfo("PRETTY_HOSTNAME=\"\"\n"), std::nullopt);
    EXPECT_EQ(SystemInfo::prettyHostnameFromMachineInfo("# PRETTY_HOSTNAME=Viejo\nCHASSIS=desktop\n"), std::nullopt);
    EXPECT_EQ(SystemInfo::prettyHostnameFromMachineInfo(""), std::nullopt);
}

TEST(SystemInfo, ComputerNameIsPresentAndTrimmedWhereTheHostHasAName)
{
    // The host name is the last fallback, so a named host always gives a name.
    if (QSysInfo::machineHostName().trimmed().isEmpty())
        GTEST_SKIP() << "this host has no name";
    const auto name = SystemInfo::computerName();
    ASSERT_TRUE(name.has_value());
    EXPECT_FALSE(name->isEmpty());
    EXPECT_EQ(*name, name->trimmed());
}
