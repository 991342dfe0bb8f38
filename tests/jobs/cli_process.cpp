/*
 * Starts the command-line program as a child with standard input and output on /dev/null and
 * standard error sent back through a pipe or a pseudo-terminal, then collects that error text and
 * how the child ended. The constructor forks, sets the child's environment and file-size limit,
 * and execs; wait() drains the error descriptor to its end and then reaps the child. The
 * destructor kills and reaps a child that nobody waited for. ended() only peeks at an exit without
 * reaping, so wait() still works after it.
 */
#include "tests/jobs/cli_process.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "tests/support/run_program.h"

namespace svk::test {

CliProcess::CliProcess(const std::vector<std::string>& args, const CliOptions& options) {
    int master = -1, slave = -1, pipeEnds[2] = {-1, -1};
    if (options.stderrOnTerminal) {
        // With a terminal the child writes to the slave side and the parent reads the master; the
        // master is close-on-exec, so after exec the child holds only the slave as its standard
        // error.
        if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return;
        ::fcntl(master, F_SETFD, FD_CLOEXEC);
    } else if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        return;
    }
    const std::string program = cliPath();
    pid_ = ::fork();
    if (pid_ == 0) {
        int devNull = ::open("/dev/null", O_RDWR);
        ::dup2(devNull, 0);
        ::dup2(devNull, 1);
        ::dup2(options.stderrOnTerminal ? slave : pipeEnds[1], 2);
        // No controlling terminal: a password prompt fails instead of waiting.
        ::setsid();
        ::setenv("XDG_DATA_HOME", options.applicationData.c_str(), 1);
        if (!options.cipherForm.empty()) ::setenv("SVK_RIJNDAEL_BACKEND", options.cipherForm.c_str(), 1);
        if (options.fileSizeLimit) {
            rlimit limit{static_cast<rlim_t>(*options.fileSizeLimit), static_cast<rlim_t>(*options.fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    // The parent closes the child's end, so a read reaches end of file (or EIO on a terminal) once
    // the child and its descendants have closed it.
    if (options.stderrOnTerminal) {
        ::close(slave);
        errFd_ = master;
    } else {
        ::close(pipeEnds[1]);
        errFd_ = pipeEnds[0];
    }
}

CliProcess::~CliProcess() {
    if (pid_ > 0 && !waited_) {
        ::kill(pid_, SIGKILL);
        wait();
    }
    if (errFd_ >= 0) ::close(errFd_);
}

void CliProcess::signal(int number) const {
    if (pid_ > 0) ::kill(pid_, number);
}

bool CliProcess::ended() const {
    siginfo_t info{};
    // WNOWAIT leaves the child reapable for wait(); with WNOHANG a running child gives 0 and
    // leaves si_pid at zero, hence the si_pid check.
    return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_;
}

CliResult CliProcess::wait() {
    CliResult result;
    char buffer[4096];
    // Read until the child's end of the pipe or terminal closes (EIO on a terminal).
    for (;;) {
        ssize_t n = ::read(errFd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        result.err.append(buffer, static_cast<std::size_t>(n));
    }
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    waited_ = true;
    // Only one of the two holds, so the other field keeps its default: exitCode -1 after a signal,
    // signal 0 after a normal exit.
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

CliResult runCli(const std::vector<std::string>& args, const CliOptions& options) {
    CliProcess process(args, options);
    return process.wait();
}

}  // namespace svk::test
