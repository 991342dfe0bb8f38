// Where the command-line companion takes a password from, and what it refuses: an empty password
// (a text or file "protected" by it is open to anyone) from a file, /dev/null or the prompt, and a
// password read from the standard input that the command reads its text from.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/core/atomic_file.h"
#include "tests/support/environment.h"
#include "tests/support/run_program.h"
#include "tests/support/test_paths.h"

namespace svk {
namespace {

using test::cliPath;
using test::runProgram;

void writeFile(const std::string& path, const std::string& bytes) { ASSERT_EQ(writeFileAtomically(path, bytes), 0); }

struct TerminalRun {
    int exitCode = -1;
    std::string terminal;  // what the program wrote on its terminal (prompts and messages)
};

// Reads the terminal until `wanted` shows (or, with an empty `wanted`, until it closes). A guard
// against a program that hangs, not a measure of time.
bool readTerminal(int master, std::string& seen, const std::string& wanted) {
    char buffer[512];
    for (;;) {
        if (!wanted.empty() && seen.find(wanted) != std::string::npos) return true;
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 60000) <= 0) return false;
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return wanted.empty();  // EIO: the program's end of the terminal closed
        seen.append(buffer, static_cast<std::size_t>(n));
    }
}

// Runs the companion on a terminal of its own, standard input from `inputFile`, and answers the
// password prompt with `typed` once it shows.
TerminalRun runOnTerminal(const std::vector<std::string>& args, const std::string& inputFile, const std::string& typed) {
    TerminalRun run;
    const std::string program = cliPath();
    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        const int input = ::open(inputFile.c_str(), O_RDONLY);
        ::dup2(input, 0);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    if (pid < 0) return run;
    if (readTerminal(master, run.terminal, "Password: ")) {
        const std::string line = typed + "\n";
        EXPECT_EQ(::write(master, line.data(), line.size()), static_cast<ssize_t>(line.size()));
        readTerminal(master, run.terminal, "");
    }
    ::close(master);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}

class CliPasswordInput : public ::testing::Test {
protected:
    void SetUp() override {
        writeFile(dir_.file("good"), "correct horse\n");
        writeFile(dir_.file("empty"), "");
        writeFile(dir_.file("empty line"), "\nsecond line\n");
        writeFile(dir_.file("empty windows line"), "\r\n");
        writeFile(dir_.file("plain.txt"), "the plain file\n");
        auto text = runProgram(cliPath(), {"encrypt-text", "--password-file", dir_.file("good")}, "plain text");
        ASSERT_EQ(text.exitCode, 0) << text.err;
        encryptedText_ = text.out;
        auto modern = runProgram(cliPath(), {"encrypt-text", "--format", "modern", "--password-file", dir_.file("good")},
                                 "plain text");
        ASSERT_EQ(modern.exitCode, 0) << modern.err;
        modernText_ = modern.out;
        for (const char* format : {"compatible", "modern"}) {
            auto file = runProgram(cliPath(), {"encrypt-file", "--format", format, "--password-file", dir_.file("good"),
                                               "--quiet", dir_.file("plain.txt"), dir_.file(std::string(format) + ".enc")});
            ASSERT_EQ(file.exitCode, 0) << file.err;
        }
    }

    // Every command that takes a password, with its standard input; file commands in place.
    struct Command {
        const char* what;
        std::vector<std::string> args;
        std::string input;
        std::string file;  // the file the command works on in place, which must stay as it was
    };
    std::vector<Command> commands() const {
        return {
            {"encrypt-text", {"encrypt-text"}, "plain text", ""},
            {"encrypt-text modern", {"encrypt-text", "--format", "modern"}, "plain text", ""},
            {"decrypt-text", {"decrypt-text"}, encryptedText_, ""},
            {"decrypt-text modern", {"decrypt-text"}, modernText_, ""},
            {"encrypt-file", {"encrypt-file", "--quiet", dir_.file("plain.txt")}, "", dir_.file("plain.txt")},
            {"encrypt-file modern", {"encrypt-file", "--format", "modern", "--quiet", dir_.file("plain.txt")}, "",
             dir_.file("plain.txt")},
            {"decrypt-file", {"decrypt-file", "--quiet", dir_.file("compatible.enc")}, "", dir_.file("compatible.enc")},
            {"decrypt-file modern", {"decrypt-file", "--quiet", dir_.file("modern.enc")}, "", dir_.file("modern.enc")},
        };
    }

    test::TempDir dir_;
    // File jobs keep their temporary files in the work folder of the application-data folder.
    test::ScopedEnvironment data_{"XDG_DATA_HOME", dir_.path()};
    std::string encryptedText_, modernText_;
};

TEST_F(CliPasswordInput, EmptyPasswordIsRefusedFromEverySource) {
    struct Source {
        std::vector<std::string> options;
        std::string message;
    };
    const std::string nothing = " holds nothing. Nothing was done.\n";
    const Source sources[] = {
        {{"--password-file", dir_.file("empty")},
         "The password is empty: the first line of " + dir_.file("empty") + nothing},
        {{"--password-file", "/dev/null"}, "The password is empty: the first line of /dev/null" + nothing},
        {{"--password-file", dir_.file("empty line")},
         "The password is empty: the first line of " + dir_.file("empty line") + nothing},
        {{"--password-file", dir_.file("empty windows line")},
         "The password is empty: the first line of " + dir_.file("empty windows line") + nothing},
    };
    for (const Command& command : commands()) {
        const std::string before = command.file.empty() ? "" : test::readFileBytes(command.file);
        for (const Source& source : sources) {
            std::vector<std::string> args = command.args;
            args.insert(args.begin() + 1, source.options.begin(), source.options.end());
            auto run = runProgram(cliPath(), args, command.input);
            EXPECT_EQ(run.exitCode, 1) << command.what << " " << source.options[1];
            EXPECT_EQ(run.err, source.message) << command.what;
            EXPECT_TRUE(run.out.empty()) << command.what;
        }
        // From a descriptor (the shell opens it on /dev/null).
        std::vector<std::string> args = {"-c", "exec \"$@\" --password-fd 3 3</dev/null", "sh", cliPath()};
        args.insert(args.end(), command.args.begin(), command.args.end());
        auto fd = runProgram("/bin/sh", args, command.input);
        EXPECT_EQ(fd.exitCode, 1) << command.what;
        EXPECT_EQ(fd.err, "The password is empty: the first line read from descriptor 3" + nothing) << command.what;
        if (!command.file.empty()) {
            EXPECT_EQ(test::readFileBytes(command.file), before) << command.what;
        }
    }
}

TEST_F(CliPasswordInput, EmptyPromptIsRefused) {
    writeFile(dir_.file("input"), "");
    for (const Command& command : commands()) {
        writeFile(dir_.file("input"), command.input);
        const std::string before = command.file.empty() ? "" : test::readFileBytes(command.file);
        const TerminalRun run = runOnTerminal(command.args, dir_.file("input"), "");
        EXPECT_EQ(run.exitCode, 1) << command.what << run.terminal;
        EXPECT_NE(run.terminal.find("The password is empty: type at least one character. Nothing was done."),
                  std::string::npos)
            << command.what << run.terminal;
        // Refused at once: an encryption does not ask for the confirmation first.
        EXPECT_EQ(run.terminal.find("Confirm password"), std::string::npos) << command.what;
        if (!command.file.empty()) {
            EXPECT_EQ(test::readFileBytes(command.file), before) << command.what;
        }
    }
    // The same terminal with a password typed works: the refusal is the empty line's alone.
    writeFile(dir_.file("input"), encryptedText_);
    const TerminalRun typed = runOnTerminal({"decrypt-text"}, dir_.file("input"), "correct horse");
    EXPECT_EQ(typed.exitCode, 0) << typed.terminal;
    EXPECT_NE(typed.terminal.find("plain text"), std::string::npos) << typed.terminal;
}

TEST_F(CliPasswordInput, PasswordFromTheStandardInputOfATextCommandIsRefused) {
    const std::string refused =
        "The password cannot come from standard input: this command reads its text there. Use --password-file FILE "
        "or --password-fd N with another descriptor.\n";
    const std::vector<std::string> sources[] = {
        {"--password-fd", "0"},
        {"--password-fd", "3"},  // the shell makes descriptor 3 a copy of standard input
        {"--password-file", "/dev/stdin"},
        {"--password-file", "/proc/self/fd/0"},
    };
    for (const char* command : {"encrypt-text", "decrypt-text"}) {
        for (const auto& source : sources) {
            const std::string script = "exec \"$0\" " + std::string(command) + " " + source[0] + " " + source[1] + " 3<&0";
            auto run = runProgram("/bin/sh", {"-c", script, cliPath()}, "correct horse\n" + encryptedText_);
            EXPECT_EQ(run.exitCode, 1) << command << " " << source[1];
            EXPECT_EQ(run.err, refused) << command << " " << source[1];
            EXPECT_TRUE(run.out.empty()) << command << " " << source[1];
        }
    }
    // Another descriptor is fine, and so is a file of its own.
    auto other = runProgram("/bin/sh", {"-c", "exec \"$0\" decrypt-text --password-fd 3 3<\"$1\"", cliPath(),
                                        dir_.file("good")},
                            encryptedText_);
    EXPECT_EQ(other.exitCode, 0) << other.err;
    EXPECT_EQ(other.out, "plain text");
}

// The data a command works on never gives the password, whatever kind of file standard input
// is: a regular file on standard input read again through /dev/stdin, or the very file a file
// command encrypts, would give its own first line as the password.
TEST_F(CliPasswordInput, ThePasswordNeverComesFromTheDataItself) {
    const std::string refusedStdin =
        "The password cannot come from standard input: this command reads its text there. Use --password-file FILE "
        "or --password-fd N with another descriptor.\n";
    writeFile(dir_.file("text input"), encryptedText_);
    for (const char* source : {"/dev/stdin", "/proc/self/fd/0"}) {
        for (const char* command : {"encrypt-text", "decrypt-text"}) {
            SCOPED_TRACE(std::string(command) + " " + source);
            const std::string script = "exec \"$0\" " + std::string(command) + " --password-file " + source + " <\"$1\"";
            auto run = runProgram("/bin/sh", {"-c", script, cliPath(), dir_.file("text input")});
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.err, refusedStdin);
            EXPECT_TRUE(run.out.empty());
        }
    }
    // A file command on the file its password comes from.
    const std::string plain = dir_.file("plain.txt");
    for (const char* format : {"compatible", "modern"}) {
        SCOPED_TRACE(format);
        auto run = runProgram(cliPath(), {"encrypt-file", "--format", format, "--quiet", plain, "--password-file", plain});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "The password cannot come from " + plain +
                               ", the file this command works on. Use --password-file or --password-fd with another "
                               "file.\n");
        EXPECT_EQ(test::readFileBytes(plain), "the plain file\n");
    }
}

// A descriptor is read to the end of the password's line only: what follows stays in the pipe for
// the next reader. Two password sources at once are refused rather than one chosen silently.
TEST_F(CliPasswordInput, ADescriptorIsReadToItsFirstLineAndOneSourceAtATime) {
    writeFile(dir_.file("text input"), encryptedText_);
    const std::string script =
        "printf 'correct horse\\nthe rest of the pipe\\n' | { \"$0\" decrypt-text --password-fd 4 4<&0 <\"$1\"; "
        "echo \" exit $?\"; cat; }";
    auto run = runProgram("/bin/sh", {"-c", script, cliPath(), dir_.file("text input")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "plain text exit 0\nthe rest of the pipe\n") << run.err;

    for (const Command& c : commands()) {
        SCOPED_TRACE(c.what);
        const std::string before = c.file.empty() ? "" : test::readFileBytes(c.file);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--password-file", dir_.file("good"), "--password-fd", "9"});
        auto both = runProgram(cliPath(), args, c.input);
        EXPECT_EQ(both.exitCode, 1);
        EXPECT_EQ(both.err, "Give the password with --password-file or with --password-fd, not both.\n");
        EXPECT_TRUE(both.out.empty());
        if (!c.file.empty()) {
            EXPECT_EQ(test::readFileBytes(c.file), before);
        }
    }
}

}  // namespace
}  // namespace svk
