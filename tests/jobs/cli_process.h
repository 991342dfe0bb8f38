#pragma once
// The command-line companion as a child process that a test can signal, limit and watch.
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace svk::test {

struct CliOptions {
    std::string applicationData;             // XDG_DATA_HOME of the child
    std::optional<long> fileSizeLimit;       // RLIMIT_FSIZE in bytes
    bool stderrOnTerminal = false;           // standard error is a pseudo-terminal
    std::string cipherForm;                  // SVK_RIJNDAEL_BACKEND of the child, when set
};

struct CliResult {
    int exitCode = -1;  // -1 when a signal ended it
    int signal = 0;
    std::string err;
};

class CliProcess {
public:
    CliProcess(const std::vector<std::string>& args, const CliOptions& options);
    ~CliProcess();
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    pid_t pid() const { return pid_; }
    void signal(int number) const;
    // True once the process has ended (it is still there for wait()).
    bool ended() const;
    CliResult wait();

private:
    pid_t pid_ = -1;
    int errFd_ = -1;  // pipe or terminal master
    bool waited_ = false;
};

// Runs to the end.
CliResult runCli(const std::vector<std::string>& args, const CliOptions& options);

}  // namespace svk::test
