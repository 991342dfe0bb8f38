// Where the desktop program keeps its lock and socket: never in a folder that another user owns or
// may enter (they could block the program, or stand in for it), with a private folder under the
// home folder when the shared one cannot be trusted; and the command-line companion trusts a held
// lock only where the program itself could have taken it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "platform/core/instance_lock.h"
#include "platform/core/private_folder.h"
#include "tests/support/environment.h"
#include "tests/support/test_paths.h"

namespace svk {
namespace {

// Another user's id: the tests that need one run as root (as in CI's containers), else skip.
constexpr uid_t kOtherUser = 65534;

// The three places in a fresh folder of their own.
struct Sandbox {
    InstanceFolderPlaces places() const {
        return {dir.file("runtime"), dir.file("shared"), dir.file("home/.cache/Silvervaultkeeperstudio-host")};
    }
    void makeFolder(const std::string& path, mode_t mode) {
        ASSERT_EQ(::mkdir(path.c_str(), mode), 0) << path;
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);  // past the umask
    }
    test::TempDir dir;
};

class InstanceFolder : public ::testing::Test, protected Sandbox {};

TEST_F(InstanceFolder, FirstTrustedPlace) {
    struct Case {
        const char* what;
        std::function<void(Sandbox&)> arrange;
        bool needsRoot;
        const char* chosen;  // runtime, shared or home
    };
    const Case cases[] = {
        {"private runtime folder", [](Sandbox& t) { t.makeFolder(t.places().runtime, 0700); }, false, "runtime"},
        {"runtime folder open to others", [](Sandbox& t) { t.makeFolder(t.places().runtime, 0755); }, false,
         "shared"},
        {"no runtime folder, shared one missing", [](Sandbox&) {}, false, "shared"},
        {"shared one ours and private", [](Sandbox& t) { t.makeFolder(t.places().shared, 0700); }, false,
         "shared"},
        {"shared one ours but open to others", [](Sandbox& t) { t.makeFolder(t.places().shared, 0777); }, false,
         "home"},
        {"shared one a link to a private folder",
         [](Sandbox& t) {
             t.makeFolder(t.dir.file("elsewhere"), 0700);
             std::filesystem::create_directory_symlink(t.dir.file("elsewhere"), t.places().shared);
         },
         false, "home"},
        {"shared one a file", [](Sandbox& t) { ::close(::creat(t.places().shared.c_str(), 0600)); }, false,
         "home"},
        {"shared one made first by another user",
         [](Sandbox& t) {
             t.makeFolder(t.places().shared, 0700);
             ASSERT_EQ(::chown(t.places().shared.c_str(), kOtherUser, kOtherUser), 0);
         },
         true, "home"},
        {"runtime folder of another user",
         [](Sandbox& t) {
             t.makeFolder(t.places().runtime, 0700);
             ASSERT_EQ(::chown(t.places().runtime.c_str(), kOtherUser, kOtherUser), 0);
         },
         true, "shared"},
    };
    for (const Case& c : cases) {
        if (c.needsRoot && ::geteuid() != 0) continue;
        Sandbox fresh;
        c.arrange(fresh);
        const InstanceFolderPlaces places = fresh.places();
        const std::string expected = std::string(c.chosen) == "runtime"  ? places.runtime + "/Silvervaultkeeperstudio"
                                     : std::string(c.chosen) == "shared" ? places.shared
                                                                         : places.home;
        EXPECT_EQ(instanceFolderFrom(places), expected) << c.what;
    }
    // An unset or relative runtime folder is no place at all.
    InstanceFolderPlaces relative = places();
    relative.runtime = "";
    EXPECT_EQ(instanceFolderFrom(relative), relative.shared);
    relative.runtime = "runtime";
    EXPECT_EQ(instanceFolderFrom(relative), relative.shared);
}

TEST_F(InstanceFolder, DesktopProgramCreatesThePlaceItChose) {
    std::string reason;
    InstanceFolderPlaces p = places();
    EXPECT_EQ(prepareInstanceFolder(p, reason), p.shared) << reason;
    EXPECT_TRUE(isPrivateFolder(p.shared));
    // Taken by another user before we got to it: the home fallback, created with its parents.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(p.shared.c_str(), kOtherUser, kOtherUser), 0);
        EXPECT_EQ(prepareInstanceFolder(p, reason), p.home) << reason;
        EXPECT_TRUE(isPrivateFolder(p.home));
    }
    // Nowhere to go: empty, with a reason.
    p.shared = dir.file("shared-file");
    ::close(::creat(p.shared.c_str(), 0600));
    p.home = dir.file("shared-file/below");
    reason.clear();
    EXPECT_EQ(prepareInstanceFolder(p, reason), "");
    EXPECT_FALSE(reason.empty());
}

TEST_F(InstanceFolder, HomeFallbackIsCreatedPrivate) {
    std::string reason;
    const std::string home = places().home;
    ASSERT_TRUE(ensurePrivateFolder(home, reason)) << reason;
    EXPECT_TRUE(isPrivateFolder(home));
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("home/.cache").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(InstanceFolder, EnvironmentGivesThePlaces) {
    test::ScopedEnvironment runtime("XDG_RUNTIME_DIR", std::nullopt);
    test::ScopedEnvironment cache("XDG_CACHE_HOME", dir.file("cache"));
    const InstanceFolderPlaces places = instanceFolderPlaces();
    EXPECT_EQ(places.runtime, "");
    EXPECT_EQ(places.shared, "/tmp/Silvervaultkeeperstudio-" + std::to_string(::geteuid()));
    EXPECT_EQ(places.home.rfind(dir.file("cache") + "/Silvervaultkeeperstudio-", 0), 0u) << places.home;
    EXPECT_EQ(desktopInstanceLockPath(), instanceFolderFrom(places) + "/instance.lock");
}

// Holds an exclusive lock on FOLDER/instance.lock as a running desktop program does.
class HeldLock {
public:
    explicit HeldLock(const std::string& folder) {
        fd_ = ::open((folder + "/instance.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        EXPECT_GE(fd_, 0);
        EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0);
    }
    ~HeldLock() { ::close(fd_); }

private:
    int fd_ = -1;
};

TEST_F(InstanceFolder, RunningIsAskedInEveryTrustedPlace) {
    const InstanceFolderPlaces p = places();
    std::string reason;
    ASSERT_TRUE(ensurePrivateFolder(p.home, reason)) << reason;
    EXPECT_FALSE(isDesktopInstanceRunningIn(p));
    {
        // Started while the shared folder could not be trusted: its lock is in the home fallback.
        HeldLock lock(p.home);
        EXPECT_TRUE(isDesktopInstanceRunningIn(p));
    }
    EXPECT_FALSE(isDesktopInstanceRunningIn(p));
    {
        // A lock held in a folder that others may enter says nothing about our program.
        makeFolder(p.shared, 0777);
        HeldLock lock(p.shared);
        EXPECT_FALSE(isDesktopInstanceRunningIn(p));
        ::chmod(p.shared.c_str(), 0700);
        EXPECT_TRUE(isDesktopInstanceRunningIn(p));
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(p.shared.c_str(), kOtherUser, kOtherUser), 0);
            EXPECT_FALSE(isDesktopInstanceRunningIn(p));
        }
    }
}

}  // namespace
}  // namespace svk
