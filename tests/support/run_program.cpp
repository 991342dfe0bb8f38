/*
 * Runs a program as a child process with three pipes and collects what it returns. The parent
 * writes standard input and drains standard output and standard error in one poll loop, so a child
 * that fills one pipe while the parent is busy with another cannot stall the exchange. It then
 * reaps the child for its exit status.
 */
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "tests/support/test_paths.h"

namespace svk::test {

ProgramResult runProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input) {
    ProgramResult result;
    int in[2], out[2], err[2];
    // If a pipe cannot be made, no child is started and the result keeps exit code -1.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return result;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // No terminal: password prompts must fail rather than wait.
        setsid();
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // 127 reports a failed exec to the caller as an ordinary exit code.
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    // A child that exits before reading all its input would otherwise end the test with SIGPIPE.
    // With the signal ignored, write fails instead and the input pipe is closed.
    signal(SIGPIPE, SIG_IGN);
    std::size_t written = 0;
    // With no input the child sees end of file at once, and only the two output pipes are polled.
    if (input.empty()) {
        close(in[1]);
        in[1] = -1;
    }
    pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {in[1], POLLOUT, 0}};
    // Counts the output pipes not yet at end of file; the loop ends when both are closed.
    int open = 2;
    char buffer[65536];
    while (open > 0) {
        int n = poll(fds, in[1] >= 0 ? 3 : 2, -1);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            // A read of 0 bytes (end of file) or an error closes that pipe and takes it out of the
            // count.
            ssize_t r = read(fds[i].fd, buffer, sizeof buffer);
            if (r > 0) {
                (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(r));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
        if (in[1] >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t w = write(in[1], input.data() + written, input.size() - written);
            if (w > 0) written += static_cast<std::size_t>(w);
            // Closing standard input once everything is written lets the child see end of file.
            if (w < 0 || written == input.size()) {
                close(in[1]);
                in[1] = -1;
            }
        }
    }
    if (in[1] >= 0) close(in[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    return result;
}

std::string cliPath() { return binaryDir() + "/cli/silvervaultkeeperstudio-cli"; }

}  // namespace svk::test
