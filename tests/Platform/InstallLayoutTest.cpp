/*
 * Builds small directory trees in a temporary folder and asks which installed program belongs to a
 * running one. Each table row lists what to create, the program taken as running and the expected
 * answer. The test creates the tree first and then makes a single call, so the answer can depend
 * only on the paths and files of that row.
 */
#include "Platform/InstallLayout.h"

#include "Support/CaseName.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

namespace {

// All paths are relative to the row's temporary folder and are made absolute by the test.
struct LayoutCase {
    std::string name;
    QStringList programs;  // executable files
    QStringList files;     // plain files
    QStringList folders;
    QString running;
    // The program expected to be found, or nullopt when the running program does not belong to an
    // install.
    std::optional<QString> installed;

    friend void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }
};

// Path of the desktop entry below the install prefix; with the prefix usr/ it sits beside usr/bin.
const QString entry = QStringLiteral("share/applications/org.ohmcrest.Ohmcrest.desktop");

class InstallLayoutTable : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(InstallLayoutTable, FindsTheInstalledProgram)
{
    const LayoutCase& c = GetParam();
    QTemporaryDir dir;
    const auto at = [&](const QString& relative) { return dir.path() + QLatin1Char('/') + relative; };
    for (const QString& program : c.programs) {
        writeFile(at(program), "#!/bin/sh\n");
        // The execute bit is what separates programs from the plain files below, which do not get
        // it.
        ASSERT_TRUE(QFile::setPermissions(at(program), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    for (const QString& file : c.files)
        writeFile(at(file), "[Desktop Entry]\n");
    // Made last, so a row can place a folder where the desktop entry would be.
    for (const QString& folder : c.folders)
        ASSERT_TRUE(QDir().mkpath(at(folder)));

    const auto found = InstallLayout::installedProgram(at(c.running));
    if (c.installed)
        EXPECT_EQ(found, at(*c.installed));
    else
        EXPECT_EQ(found, std::nullopt);
}

// For a program in PREFIX/bin, an answer takes both a desktop entry that is a regular file under
// the same PREFIX and an executable PREFIX/bin/ohmcrest. Running opt/bin/ohmcrest-copia therefore
// yields opt/bin/ohmcrest, not the copy. The later rows each break one condition: no entry, a
// folder in its place, the program missing or not executable, or a folder named sbin.
INSTANTIATE_TEST_SUITE_P(
    Table, InstallLayoutTable,
    ::testing::Values(
        LayoutCase{"RunningFromAnInstall",
                   {"usr/bin/ohmcrest"},
                   {"usr/" + entry},
                   {},
                   "usr/bin/ohmcrest",
                   QStringLiteral("usr/bin/ohmcrest")},
        LayoutCase{"PrefixWithSpacesAndQuotes",
                   {"mis \"apps\" $HOME/bin/ohmcrest"},
                   {"mis \"apps\" $HOME/" + entry},
                   {},
                   "mis \"apps\" $HOME/bin/ohmcrest",
                   QStringLiteral("mis \"apps\" $HOME/bin/ohmcrest")},
        LayoutCase{"OtherProgramInTheInstallStartsTheInstalledOne",
                   {"opt/bin/ohmcrest", "opt/bin/ohmcrest-copia"},
                   {"opt/" + entry},
                   {},
                   "opt/bin/ohmcrest-copia",
                   QStringLiteral("opt/bin/ohmcrest")},
        LayoutCase{"BuildTree", {"build/src/ohmcrest"}, {}, {}, "build/src/ohmcrest", std::nullopt},
        LayoutCase{"BinFolderWithoutTheDesktopEntry", {"usr/bin/ohmcrest"}, {}, {}, "usr/bin/ohmcrest", std::nullopt},
        LayoutCase{
            "DesktopEntryIsAFolder", {"usr/bin/ohmcrest"}, {}, {"usr/" + entry}, "usr/bin/ohmcrest", std::nullopt},
        LayoutCase{"InstalledProgramMissing", {"usr/bin/otro"}, {"usr/" + entry}, {}, "usr/bin/otro", std::nullopt},
        LayoutCase{"InstalledProgramNotExecutable",
                   {"usr/bin/otro"},
                   {"usr/" + entry, "usr/bin/ohmcrest"},
                   {},
                   "usr/bin/otro",
                   std::nullopt},
        LayoutCase{
            "SbinIsNotABinFolder", {"usr/sbin/ohmcrest"}, {"usr/" + entry}, {}, "usr/sbin/ohmcrest", std::nullopt}),
    CaseName{});

}  // namespace
