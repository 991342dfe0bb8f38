// The platform pieces the stores stand on: whole reads and writes, real paths, the home folder,
// atomic replacement, the installer record, the query whether the desktop program runs.
#include <fcntl.h>
#include <pwd.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/core/atomic_file.h"
#include "platform/core/files.h"
#include "platform/core/folders.h"
#include "platform/core/installer_record.h"
#include "platform/core/instance_lock.h"
#include "tests/store/store_fixtures.h"
#include "tests/support/environment.h"
#include "tests/support/test_paths.h"

namespace svk {
namespace {

using test::readFileBytes;

int modeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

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
        AtomicFileWriter writer(path);
        ASSERT_TRUE(writer.open());
        ASSERT_TRUE(writer.write("never committed"));
        EXPECT_TRUE(std::filesystem::exists(writer.tempPath()));
    }
    EXPECT_EQ(test::folderEntries(dir.path()), std::vector<std::string>{"data.dat"});
    EXPECT_EQ(readFileBytes(path), "old");
}

// The one read-all and write-all loop: bounded, and every failure carries its cause.
TEST(Files, WholeReadsAndWritesAreBoundedAndSayWhyTheyFail) {
    test::TempDir dir;
    const std::string path = dir.file("data");
    int cause = 0;
    {
        File file = createOrTruncate(path, cause);
        ASSERT_TRUE(file.isOpen());
        test::FileSizeLimit limit(10);
        // The first write stops short at the limit, the next one fails: the cause is the limit's.
        EXPECT_FALSE(writeAll(file, std::string(100, 'x'), cause));
        EXPECT_EQ(cause, EFBIG);
    }
    EXPECT_EQ(readFileBytes(path), std::string(10, 'x'));

    std::string out = "old";
    cause = 0;
    EXPECT_TRUE(readWholeFile(path, out, cause, 10));
    EXPECT_EQ(out, std::string(10, 'x'));
    EXPECT_FALSE(readWholeFile(path, out, cause, 9));
    EXPECT_EQ(cause, EFBIG);
    EXPECT_EQ(out, "");
    EXPECT_FALSE(readWholeFile(dir.path(), out, cause));
    EXPECT_EQ(cause, EISDIR);
    EXPECT_FALSE(readWholeFile(dir.file("missing"), out, cause));
    EXPECT_EQ(cause, ENOENT);

    // Pipes have no length: read until the writer is done.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    File reader(ends[0]), writer(ends[1]);
    ASSERT_TRUE(writeAll(writer, "through a pipe", cause));
    writer.close();
    EXPECT_TRUE(readAll(reader, out, 100, cause));
    EXPECT_EQ(out, "through a pipe");

    // Longer than the pipe holds and than any one step: the buffer grows by hand, byte-exact; one
    // byte over the limit is refused (the feeder has written everything by then).
    std::string long_(300 * 1024 + 7, '\0');
    for (std::size_t i = 0; i < long_.size(); ++i) long_[i] = static_cast<char>(i * 131 + i / 977);
    for (const std::size_t limit : {long_.size(), long_.size() - 1}) {
        ASSERT_EQ(::pipe(ends), 0);
        File from(ends[0]);
        std::thread feeder([&, to = File(ends[1])]() mutable {
            int ignored = 0;
            writeAll(to, long_, ignored);
        });
        const bool whole = readAll(from, out, limit, cause);
        feeder.join();
        EXPECT_EQ(whole, limit == long_.size());
        EXPECT_EQ(out, whole ? long_ : std::string());
        if (!whole) {
            EXPECT_EQ(cause, EFBIG);
        }
    }
}

TEST(Files, OnlyTheTemporaryFilesOfEndedProcessesAreRemoved) {
    test::TempDir dir;
    // A process that has ended: its number is free until it is given out again.
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ASSERT_GT(ended, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(ended, &status, 0), ended);
    const std::string deadName = "svk" + std::to_string(ended) + "-Ab12Cd.tmp";
    const std::string ownName = "svk" + std::to_string(::getpid()) + "-Ab12Cd.tmp";
    struct Case {
        std::string name;
        bool removed;
    };
    const Case cases[] = {
        {deadName, true},
        {ownName, false},                                   // this process still runs
        {"svk1-Ab12Cd.tmp", false},                         // nor does process 1 end
        {"svk" + std::to_string(ended) + "-Ab12C.tmp", false},  // not a name we make
        {"svkAb12Cd.tmp", false},
        {"doc.tmp", false},
    };
    for (const Case& c : cases) test::writeBytes(dir.file(c.name), "x");
    const std::string deadLink = "svk" + std::to_string(ended) + "-Link12.tmp";
    ASSERT_EQ(::symlink(dir.file("doc.tmp").c_str(), dir.file(deadLink).c_str()), 0);
    int cause = 0;
    File folder = openFolder(dir.path(), cause);
    ASSERT_TRUE(folder.isOpen());
    removeStaleTemporaryFiles(folder);
    for (const Case& c : cases) EXPECT_EQ(fileExists(dir.file(c.name)), !c.removed) << c.name;
    EXPECT_TRUE(fileExists(dir.file(deadLink)));  // only regular files are ever removed
    // The names made here are of the kind removed once this process has ended.
    const std::string made = temporaryFileName();
    EXPECT_EQ(made.rfind("svk" + std::to_string(::getpid()) + "-", 0), 0u);
    EXPECT_EQ(made.size(), ownName.size());
}

TEST(Files, ReplacementPathFollowsLinksAlsoDanglingOnes) {
    test::TempDir dir;
    const std::string real = dir.file("real");
    test::writeBytes(real, "x");
    std::filesystem::create_symlink("real", dir.file("link"));
    std::filesystem::create_symlink("not-yet", dir.file("dangling"));
    EXPECT_EQ(replacementPath(dir.file("link")), resolvedPath(real));
    EXPECT_EQ(replacementPath(dir.file("dangling")), dir.file("not-yet"));
    EXPECT_EQ(replacementPath(real), real);
    EXPECT_EQ(replacementPath(dir.file("missing")), dir.file("missing"));
}

TEST(Folders, HomeIsAnAbsoluteHomeElseTheUsersEntry) {
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    {
        test::ScopedEnvironment home("HOME", "relative/home");
        EXPECT_EQ(homeFolder(), entry->pw_dir);
    }
    test::ScopedEnvironment home("HOME", "/home/someone/");
    EXPECT_EQ(homeFolder(), "/home/someone");
    test::ScopedEnvironment data("XDG_DATA_HOME", std::nullopt);
    EXPECT_EQ(applicationDataFolder(), "/home/someone/.local/share");
    test::ScopedEnvironment relative("XDG_DATA_HOME", "data");  // ignored, as a relative value must be
    EXPECT_EQ(applicationDataFolder(), "/home/someone/.local/share");
    test::ScopedEnvironment absolute("XDG_DATA_HOME", "/data");
    EXPECT_EQ(applicationDataFolder(), "/data");
}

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
    auto parsed = parseInstallerRecord("# comment\r\n\r\nOther=1\r\nProductCode={X}\r\nInstallLocation=/a/b \r\n");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->productCode, "{X}");
    EXPECT_EQ(parsed->installLocation, "/a/b/");
    EXPECT_FALSE(parseInstallerRecord(""));
    EXPECT_FALSE(parseInstallerRecord("ProductCode={X}\n"));
    EXPECT_FALSE(parseInstallerRecord("ProductCode={X}\nInstallLocation=a/b\n"));
    EXPECT_FALSE(parseInstallerRecord("InstallLocation=/a\n"));
    auto back = parseInstallerRecord(formatInstallerRecord({kProductCode, "/x/y/"}));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->installLocation, "/x/y/");
}

TEST(InstallerRecord, DefaultPathFollowsXdgConfigHome) {
    test::ScopedEnvironment home("HOME", "/home/someone");
    test::ScopedEnvironment config("XDG_CONFIG_HOME", "/cfg/here");
    EXPECT_EQ(installerRecordPath(), "/cfg/here/Silvervaultkeeperstudio/installer-record");
    test::ScopedEnvironment relative("XDG_CONFIG_HOME", "relative");  // ignored, as a relative value must be
    EXPECT_EQ(installerRecordPath(), "/home/someone/.config/Silvervaultkeeperstudio/installer-record");
}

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
    EXPECT_FALSE(isDesktopInstanceRunning(lock));
}

}  // namespace
}  // namespace svk
