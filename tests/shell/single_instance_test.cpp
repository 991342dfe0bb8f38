// One instance per user and the second-launch channel: roles, the fixed commands, a crashed
// run's leftovers, refused peers and commands, racing launches, the private folder.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QLocalSocket>
#include <atomic>
#include <barrier>
#include <filesystem>
#include <optional>
#include <thread>
#include <cstring>
#include <fstream>

#include "platform/qt/private_folder.h"
#include "platform/qt/single_instance.h"
#include "tests/shell/shell_fakes.h"

namespace svk::platform {
namespace {

// Tests SingleInstance. The first claim on a folder serves a local socket, and later claims become
// Second clients that query the window state or send fixed commands or hot-key names. The first
// instance passes these to an InstanceCommandHandler, here FakeHandler, which records them. Client
// calls block, so whileServing runs each on a thread while the test thread serves. Further tests
// cover a crashed run's socket and lock files, malformed requests, another user's peer, concurrent
// claims, and ensurePrivateFolder's mode, symlink and owner checks.
class FakeHandler : public InstanceCommandHandler {
public:
    InstanceWindowState instanceWindowState() override { return state; }
    void performInstanceCommand(InstanceCommand command) override { commands.push_back(command); }
    bool performHotKeyCommand(const QByteArray& name) override {
        hotKeys.push_back(name.toStdString());
        // Refuses only this name, so a test can tell a name that arrived but is unknown from one
        // that never arrived.
        return name != "unknown-key";
    }
    // The answer to window-state queries; tests set it before each query.
    InstanceWindowState state;
    std::vector<InstanceCommand> commands;
    std::vector<std::string> hotKeys;
};

// Runs a blocking client on its own thread while this thread's event loop serves the channel.
template <class F>
auto whileServing(F client) -> decltype(client()) {
    // Held in an optional so the client's return type need not be default-constructible; only the
    // thread fills it.
    std::optional<decltype(client())> result;
    std::atomic<bool> done{false};
    // Captures by reference; `result` and `done` outlive the thread because join comes before
    // return.
    std::thread thread([&] {
        result = client();
        done = true;
    });
    // The polling wait is what keeps this thread serving while the client blocks. A timeout fails
    // the test, but join still waits for the client.
    EXPECT_TRUE(test::waitUntil([&] { return done.load(); }, 15000));
    thread.join();
    return *result;
}

mode_t modeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0);
    // Keeps the permission bits, including setuid, setgid and sticky, so a directory with st_mode
    // 040700 gives 0700; lstat does not follow a symlink.
    return st.st_mode & 07777;
}

class SingleInstanceTest : public ::testing::Test {
protected:
    QString folder() const { return QString::fromStdString(base.file("instance")); }
    test::TempDir base;
    FakeHandler handler;
};

TEST_F(SingleInstanceTest, FirstListensSecondAsksAndCommands) {
    SingleInstance first(folder());
    ASSERT_EQ(first.claim(), SingleInstance::Role::First) << first.errorText().toStdString();
    first.setCommandHandler(&handler);
    EXPECT_EQ(modeOf(base.file("instance")), 0700u);

    SingleInstance second(folder());
    ASSERT_EQ(second.claim(), SingleInstance::Role::Second);

    handler.state = {true, true};
    const auto state = whileServing([&] { return second.queryWindowState(); });
    ASSERT_TRUE(state.has_value());
    EXPECT_TRUE(state->visible);
    EXPECT_TRUE(state->minimised);
    handler.state = {false, false};
    EXPECT_FALSE(whileServing([&] { return second.queryWindowState(); })->visible);

    // Each command is accepted, and the handler records them in the order sent.
    for (InstanceCommand command :
         {InstanceCommand::ShowNormal, InstanceCommand::Restore, InstanceCommand::BringToFront})
        EXPECT_TRUE(whileServing([&] { return second.sendCommand(command); }));
    EXPECT_EQ(handler.commands, (std::vector<InstanceCommand>{InstanceCommand::ShowNormal, InstanceCommand::Restore,
                                                             InstanceCommand::BringToFront}));
}

// `--hot-key NAME` of a second launch: the name reaches the running instance, which says whether
// it knows it; a name that is not of the hot keys' form never reaches it.
TEST_F(SingleInstanceTest, HotKeyNamesReachTheRunningInstance) {
    SingleInstance first(folder());
    ASSERT_EQ(first.claim(), SingleInstance::Role::First);
    first.setCommandHandler(&handler);
    SingleInstance second(folder());
    ASSERT_EQ(second.claim(), SingleInstance::Role::Second);

    struct Case {
        QByteArray name;
        bool taken;
    };
    // Only lowercase letters and hyphens up to 32 bytes pass: 32 a's reach the handler and 33 do
    // not. Capitals, spaces, an embedded newline and the empty name never arrive, while
    // unknown-key arrives but is refused by the handler.
    for (const Case& c : {Case{"encrypt-and-copy", true}, Case{"unknown-key", false}, Case{"", false},
                          Case{"Encrypt-and-copy", false}, Case{"encrypt and copy", false},
                          Case{"encrypt-and-copy\nshow-normal", false}, Case{QByteArray(33, 'a'), false},
                          Case{QByteArray(32, 'a'), true}})
        EXPECT_EQ(whileServing([&] { return second.sendHotKey(c.name); }), c.taken) << c.name.toStdString();
    EXPECT_EQ(handler.hotKeys, (std::vector<std::string>{"encrypt-and-copy", "unknown-key", std::string(32, 'a')}));
    EXPECT_TRUE(handler.commands.empty());
}

TEST_F(SingleInstanceTest, NextRunBecomesFirstAfterTheFirstEnded) {
    {
        SingleInstance first(folder());
        ASSERT_EQ(first.claim(), SingleInstance::Role::First);
    }
    SingleInstance next(folder());
    // Destroying `first` frees the folder, so a new claim there comes out First.
    EXPECT_EQ(next.claim(), SingleInstance::Role::First);
    // With nobody listening a second launch finds no window and gives up in time.
    SingleInstance orphan(QString::fromStdString(base.file("other")));
    // No one serves this folder, so the query with a limit of 200 ends with no value instead of
    // waiting.
    EXPECT_FALSE(orphan.queryWindowState(200).has_value());
}

TEST_F(SingleInstanceTest, LeftoversOfACrashedRunAreHarmless) {
    // The folder must exist before the leftovers can be placed in it.
    ASSERT_TRUE(ensurePrivateFolder(folder(), nullptr));
    // A socket file nobody listens on and an unlocked lock file, as a killed run leaves them.
    const std::string socketPath = base.file("instance/instance.sock");
    // bind creates the socket file; closing without listen leaves a file that nobody serves.
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);
    // The lock file holds some text but is not locked by any process.
    std::ofstream(base.file("instance/instance.lock")) << "12345";

    SingleInstance first(folder());
    // claim must still come out First with both leftovers present.
    ASSERT_EQ(first.claim(), SingleInstance::Role::First) << first.errorText().toStdString();
    first.setCommandHandler(&handler);
    SingleInstance second(folder());
    ASSERT_EQ(second.claim(), SingleInstance::Role::Second);
    EXPECT_TRUE(whileServing([&] { return second.sendCommand(InstanceCommand::ShowNormal); }));
}

TEST_F(SingleInstanceTest, OnlyTheFixedCommandsAreAccepted) {
    SingleInstance first(folder());
    ASSERT_EQ(first.claim(), SingleInstance::Role::First);
    first.setCommandHandler(&handler);
    // These requests are unknown words, extra arguments, an over-long request, 'state' with no
    // closing newline, and hot-key lines with a path, a capital or no name. None may get an answer
    // or reach the handler.
    for (const QByteArray& request : {QByteArray("delete-everything\n"), QByteArray("show-normal --now\n"),
                                      QByteArray(200, 'x'), QByteArray("state"), QByteArray("hot-key ../x\n"),
                                      QByteArray("hot-key A\n"), QByteArray("hot-key\n")}) {
        const QByteArray answer = whileServing([&] {
            QLocalSocket socket;
            socket.connectToServer(first.socketPath());
            // A failed connection returns a non-empty text, so it fails the check below instead of
            // passing as silence.
            if (!socket.waitForConnected(2000)) return QByteArray("no connection");
            socket.write(request);
            socket.waitForBytesWritten(2000);
            QByteArray got;
            while (socket.waitForReadyRead(3000)) got += socket.readAll();
            return got;
        });
        EXPECT_TRUE(answer.isEmpty()) << request.left(30).toStdString() << " -> " << answer.toStdString();
    }
    EXPECT_TRUE(handler.commands.empty());
    EXPECT_TRUE(handler.hotKeys.empty());
}

TEST_F(SingleInstanceTest, AnotherUsersConnectionIsRefused) {
    // Only root can switch the child to another user and group.
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    SingleInstance first(folder());
    ASSERT_EQ(first.claim(), SingleInstance::Role::First);
    first.setCommandHandler(&handler);
    // Open the way to the socket, so that only the peer check stands between.
    chmod(base.path().c_str(), 0755);
    chmod(folder().toLocal8Bit().constData(), 0711);
    chmod(first.socketPath().toLocal8Bit().constData(), 0777);

    const std::string path = first.socketPath().toStdString();
    // The child's exit code reports the outcome. Codes 10 to 12 mean set-up failed and 1 means an
    // answer came back; 0 means the read found end-of-file or an error.
    const pid_t child = fork();
    if (child == 0) {
        // The group is changed first, because once the root user id is dropped setgid would fail.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(10);
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) _exit(11);
        const char request[] = "show-normal\n";
        if (write(fd, request, sizeof request - 1) < 0) _exit(12);
        char answer[16];
        const ssize_t got = read(fd, answer, sizeof answer);
        // _exit skips the atexit handlers and test teardown in the forked copy of the test
        // process.
        _exit(got > 0 ? 1 : 0);
    }
    int status = -1;
    // Polls with WNOHANG so this thread keeps serving the socket while the child runs; a blocking
    // waitpid would stall the server the child talks to.
    ASSERT_TRUE(test::waitUntil([&] { return waitpid(child, &status, WNOHANG) == child; }, 10000));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the other user got an answer or could not connect";
    EXPECT_TRUE(handler.commands.empty());
}

TEST_F(SingleInstanceTest, RacingLaunchesGiveOneFirstInstance) {
    constexpr int kLaunches = 6;
    // `start` lines every thread up so the claims race; `end` keeps each instance alive until all
    // have claimed, so none frees the folder for a later one.
    std::barrier start(kLaunches), end(kLaunches);
    std::atomic<int> firsts{0}, seconds{0};
    std::vector<std::thread> launches;
    for (int i = 0; i < kLaunches; ++i)
        launches.emplace_back([&] {
            SingleInstance instance(folder());
            start.arrive_and_wait();
            const auto role = instance.claim();
            (role == SingleInstance::Role::First ? firsts : seconds)++;
            end.arrive_and_wait();
        });
    for (auto& launch : launches) launch.join();
    EXPECT_EQ(firsts.load(), 1);
    EXPECT_EQ(seconds.load(), kLaunches - 1);
}

TEST(PrivateFolder, IsCreatedClosedTightenedOrRefused) {
    test::TempDir base;
    const std::string fresh = base.file("fresh");
    QString error;
    ASSERT_TRUE(ensurePrivateFolder(QString::fromStdString(fresh), &error));
    EXPECT_EQ(modeOf(fresh), 0700u);

    const std::string loose = base.file("loose");
    // mkdir's mode is reduced by the umask, so chmod sets 0777 explicitly before the folder is
    // tightened.
    ASSERT_EQ(mkdir(loose.c_str(), 0777), 0);
    chmod(loose.c_str(), 0777);
    ASSERT_TRUE(ensurePrivateFolder(QString::fromStdString(loose), &error));
    EXPECT_EQ(modeOf(loose), 0700u);

    const std::string link = base.file("link");
    // A symlink to a good private folder is still refused, with an error text.
    std::filesystem::create_directory_symlink(fresh, link);
    EXPECT_FALSE(ensurePrivateFolder(QString::fromStdString(link), &error));
    EXPECT_FALSE(error.isEmpty());

    // Only root can give a folder to another owner; a folder owned by someone else is refused.
    if (geteuid() == 0) {
        const std::string foreign = base.file("foreign");
        ASSERT_EQ(mkdir(foreign.c_str(), 0700), 0);
        ASSERT_EQ(chown(foreign.c_str(), 65534, 65534), 0);
        EXPECT_FALSE(ensurePrivateFolder(QString::fromStdString(foreign), &error));
    }
}

}  // namespace
}  // namespace svk::platform
