// The platform pieces the stores stand on: atomic replacement, the installer record, the query
// whether the desktop program runs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/core/atomic_file.h"
#include "platform/core/installer_record.h"
#include "platform/core/instance_lock.h"
#include "tests/store/store_fixtures.h"
#include "tests/support/test_paths.h"

namespace svk {
namespace {

using test::readFileBytes;

// Gives the permission, setuid, setgid and sticky bits of the file the path names, following
// links, or -1 when stat fails, so a missing file cannot pass for mode 0.
int modeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

// A new file is created with 0600, a replaced one keeps the mode it had (0640 after chmod), and
// writing through a link replaces the file it names; the final listing shows no temporary file was
// left.
TEST(AtomicFile, ReplacesKeepingModeAndFollowingLinks) {
    test::TempDir dir;
    const std::string path = dir.file("data.dat");
    ASSERT_EQ(writeFileAtomically(path, "first"), 0);
    EXPECT_EQ(readFileBytes(path), "first");
    EXPECT_EQ(modeOf(path), 0600);  // a new file holds secrets

    ::chmod(path.c_str(), 0640);
    ASSERT_EQ(writeFileAtomically(path, "second"), 0);
    EXPECT_EQ(readFileBytes(path), "second");
    EXPECT_EQ(modeOf(path), 0640);

    // Through a link the file it names is replaced; the link stays a link.
    const std::string link = dir.file("link.dat");
    std::filesystem::create_symlink(path, link);
    ASSERT_EQ(writeFileAtomically(link, "third"), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(readFileBytes(path), "third");
    EXPECT_EQ(test::folderEntries(dir.path()), (std::vector<std::string>{"data.dat", "link.dat"}));
}

// writeFileAtomically returns 0 or an errno value: with a 10-byte file size limit the 100-byte
// write fails with EFBIG and leaves the old content and folder listing, and a missing parent
// folder gives ENOENT.
TEST(AtomicFile, FailedWriteLeavesTargetAndNoTemporaryFile) {
    test::TempDir dir;
    const std::string path = dir.file("data.dat");
    ASSERT_EQ(writeFileAtomically(path, "old"), 0);
    {
        test::FileSizeLimit limit(10);
        EXPECT_EQ(writeFileAtomically(path, std::string(100, 'n')), EFBIG);
    }
    EXPECT_EQ(readFileBytes(path), "old");
    EXPECT_EQ(test::folderEntries(dir.path()), std::vector<std::string>{"data.dat"});
    EXPECT_EQ(writeFileAtomically(dir.file("missing/data.dat"), "x"), ENOENT);

    // A writer dropped before commit removes its temporary file.
    {
        // An AtomicFileWriter that is opened and written to but left without a commit has its
        // temporary file while it lives; once it goes out of scope that file is gone and the
        // target still holds "old".
        AtomicFileWriter writer(path);
        ASSERT_TRUE(writer.open());
        ASSERT_TRUE(writer.write("never committed"));
        EXPECT_TRUE(std::filesystem::exists(writer.tempPath()));
    }
    EXPECT_EQ(test::folderEntries(dir.path()), std::vector<std::string>{"data.dat"});
    EXPECT_EQ(readFileBytes(path), "old");
}

// The record at the given path answers only for kProductCode and gives the location with a
// trailing slash added; a relative folder is refused with EINVAL, and removing a record that does
// not exist still returns 0.
TEST(InstallerRecord, WrittenRecordIsFoundForItsProductOnly) {
    test::TempDir dir;
    const std::string record = dir.file("config/Silvervaultkeeperstudio/installer-record");
    EXPECT_FALSE(findInstallLocation(kProductCode, record));  // no record: not installed
    ASSERT_EQ(writeInstallerRecord("/opt/My Folder", record), 0);
    EXPECT_EQ(findInstallLocation(kProductCode, record), "/opt/My Folder/");
    EXPECT_FALSE(findInstallLocation("{00000000-0000-0000-0000-000000000000}", record));
    EXPECT_EQ(writeInstallerRecord("relative/folder", record), EINVAL);
    EXPECT_EQ(removeInstallerRecord(record), 0);
    EXPECT_FALSE(findInstallLocation(kProductCode, record));
    EXPECT_EQ(removeInstallerRecord(record), 0);  // already gone
}

TEST(InstallerRecord, ParsingToleratesCommentsAndRejectsIncompleteRecords) {
    // Comment lines, blank lines, unknown keys and CRLF ends are skipped; the trailing blank of
    // "/a/b " is dropped and a slash added.
    auto parsed = parseInstallerRecord("# comment\r\n\r\nOther=1\r\nProductCode={X}\r\nInstallLocation=/a/b \r\n");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->productCode, "{X}");
    EXPECT_EQ(parsed->installLocation, "/a/b/");
    // A record needs both keys and an absolute location; a formatted record must parse back to the
    // same location.
    EXPECT_FALSE(parseInstallerRecord(""));
    EXPECT_FALSE(parseInstallerRecord("ProductCode={X}\n"));
    EXPECT_FALSE(parseInstallerRecord("ProductCode={X}\nInstallLocation=a/b\n"));
    EXPECT_FALSE(parseInstallerRecord("InstallLocation=/a\n"));
    auto back = parseInstallerRecord(formatInstallerRecord({kProductCode, "/x/y/"}));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->installLocation, "/x/y/");
}

TEST(InstallerRecord, DefaultPathFollowsXdgConfigHome) {
    // The variable is saved and restored, or unset again, so later tests see the environment as it
    // was.
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    std::string restore = saved ? saved : "";
    ::setenv("XDG_CONFIG_HOME", "/cfg/here", 1);
    EXPECT_EQ(installerRecordPath(), "/cfg/here/Silvervaultkeeperstudio/installer-record");
    ::setenv("XDG_CONFIG_HOME", "relative", 1);  // ignored, as a relative value must be
    // With a relative value the path must start with HOME followed by /.config/; an unset HOME
    // leaves just /.config/ as the prefix.
    EXPECT_EQ(installerRecordPath().rfind(std::string(std::getenv("HOME") ? std::getenv("HOME") : "") + "/.config/", 0), 0u);
    if (saved) ::setenv("XDG_CONFIG_HOME", restore.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
}

// Only an exclusive flock held on the file counts as running; the file existing is not enough, and
// asking neither creates it nor keeps a lock of its own.
TEST(InstanceLock, RunningExactlyWhileTheLockIsHeld) {
    test::TempDir dir;
    const std::string lock = dir.file("instance.lock");
    EXPECT_FALSE(isDesktopInstanceRunning(lock));  // never started
    EXPECT_FALSE(std::filesystem::exists(lock));   // asking creates nothing
    int holder = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(holder, 0);
    EXPECT_FALSE(isDesktopInstanceRunning(lock));  // a file left by an ended run
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    EXPECT_TRUE(isDesktopInstanceRunning(lock));
    EXPECT_TRUE(isDesktopInstanceRunning(lock));  // asking did not disturb the holder
    ::close(holder);
    // Closing the holder's descriptor releases the lock, so the same leftover file reads as not
    // running again.
    EXPECT_FALSE(isDesktopInstanceRunning(lock));
}

TEST(InstanceLock, PathIsInThePrivateRuntimeFolder) {
    test::TempDir runtime;
    ::chmod(runtime.path().c_str(), 0700);
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    std::string restore = saved ? saved : "";
    ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    // A runtime folder with mode 0700 is used; after chmod 0755 the path falls back to a folder
    // under /tmp named with the effective user id.
    EXPECT_EQ(desktopInstanceLockPath(), runtime.path() + "/Silvervaultkeeperstudio/instance.lock");
    ::chmod(runtime.path().c_str(), 0755);  // open to others: not used
    EXPECT_EQ(desktopInstanceLockPath(), "/tmp/Silvervaultkeeperstudio-" + std::to_string(::geteuid()) + "/instance.lock");
    if (saved) ::setenv("XDG_RUNTIME_DIR", restore.c_str(), 1);
    else ::unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
}  // namespace svk
