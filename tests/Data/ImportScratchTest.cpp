/*
 * Checks, without touching the disk, the two decisions that let an import's leftover folder be
 * cleared: whether its name is one the import makes, and whether what lies under that name may be
 * emptied. Each decision has a table of cases whose rows feed one parameterized test. The status
 * records are filled in by hand, which allows owners and devices that an unprivileged test could
 * not create.
 */
#include "Data/ImportScratch.h"

#include "Support/CaseName.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// What lstat may find under a leftover's name, against the store folder's
// own: a mount point shows only as another device, which a test without
// privileges cannot make, so the check is also seen here on its own.
struct Found {
    const char* name;
    mode_t type;
    uid_t owner;
    dev_t device;
    bool removable;
};

// Makes a failure print the case's name instead of the raw bytes of the struct.
void PrintTo(const Found& c, std::ostream* os) { *os << c.name; }

constexpr uid_t user = 1000;
constexpr dev_t storeDevice = 2049;

class ImportScratchFound : public ::testing::TestWithParam<Found> {};

}  // namespace

TEST_P(ImportScratchFound, IsEmptiedOnlyWhenItIsTheUsersOwnFolderOnTheStoresDisk)
{
    // Zeroed first, so the type, owner and device set below are the only facts the check can go
    // by.
    struct stat folder {};
    folder.st_mode = S_IFDIR | 0700;
    folder.st_uid = user;
    folder.st_dev = storeDevice;
    struct stat entry {};
    // Permission bits are added to the type, as lstat reports them, so the check has to mask the
    // mode before comparing types.
    entry.st_mode = GetParam().type | 0700;
    entry.st_uid = GetParam().owner;
    entry.st_dev = GetParam().device;

    EXPECT_EQ(ImportScratch::isRemovable(entry, folder, user), GetParam().removable);
}

// Each refused row differs from the accepted first row in a single field, so every condition is
// shown to matter on its own.
INSTANTIATE_TEST_SUITE_P(
    Table, ImportScratchFound,
    ::testing::Values(Found{"own folder on the disk of the store", S_IFDIR, user, storeDevice, true},
                      Found{"folder on another file system", S_IFDIR, user, storeDevice + 1, false},
                      Found{"folder of another user", S_IFDIR, 65534, storeDevice, false},
                      Found{"link", S_IFLNK, user, storeDevice, false},
                      Found{"regular file", S_IFREG, user, storeDevice, false}),
    CaseName());

namespace {

struct Name {
    const char* name;
    // Bytes rather than a QString, so that length and characters are judged on the name as the
    // disk holds it.
    QByteArray entry;
    bool scratch;
};

void PrintTo(const Name& c, std::ostream* os) { *os << c.name; }

class ImportScratchName : public ::testing::TestWithParam<Name> {};

}  // namespace

TEST_P(ImportScratchName, IsThePrefixAndSixCharactersOfMkdtemp)
{
    const QByteArray prefix = ImportScratch::namePrefix(QStringLiteral("Ohmcrest.store")).toUtf8();
    // Stops here if the prefix changes, since the names in the table spell it out and would be
    // refused for the wrong reason.
    ASSERT_EQ(prefix, QByteArray(".Ohmcrest.store-import-"));
    EXPECT_EQ(ImportScratch::isScratchName(GetParam().entry, prefix), GetParam().scratch);
}

// The rows with an underscore, a dash or a non-ASCII letter have the right length, so they must
// fail on their characters: "abcd" plus the two bytes of the last letter makes six.
INSTANTIATE_TEST_SUITE_P(Table, ImportScratchName,
                         ::testing::Values(Name{"letters and digits", ".Ohmcrest.store-import-a1B2c3", true},
                                           Name{"digits only", ".Ohmcrest.store-import-000000", true},
                                           Name{"prefix in another case", ".ohmcrest.STORE-IMPORT-case01", false},
                                           Name{"prefix all in capitals", ".OHMCREST.STORE-IMPORT-XYZ123", false},
                                           Name{"five characters", ".Ohmcrest.store-import-abc12", false},
                                           Name{"seven characters", ".Ohmcrest.store-import-abc1234", false},
                                           Name{"an underscore among them", ".Ohmcrest.store-import-ab_c12", false},
                                           Name{"a dash among them", ".Ohmcrest.store-import-ab-c12", false},
                                           Name{"a non-ASCII letter among them", ".Ohmcrest.store-import-abcd\xc3\xa9",
                                                false},
                                           Name{"without the leading dot", "Ohmcrest.store-import-abc123", false},
                                           Name{"the prefix alone", ".Ohmcrest.store-import-", false}),
                         CaseName());
