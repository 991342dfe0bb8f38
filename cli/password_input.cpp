#include "cli/password_input.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cipher/secure_wipe.h"
#include "platform/core/files.h"

namespace svk::cli {

namespace {

// A password source is small; anything longer is not one.
constexpr std::size_t kMaxPasswordSource = 1u << 20;

std::vector<std::string> splitLines(const std::string& all, std::size_t maxLines) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < all.size() && lines.size() < maxLines) {
        std::size_t end = all.find('\n', start);
        std::size_t stop = end == std::string::npos ? all.size() : end;
        std::size_t len = stop - start;
        if (len > 0 && all[start + len - 1] == '\r') --len;
        lines.push_back(all.substr(start, len));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

}  // namespace

std::optional<std::vector<std::string>> readPasswordLines(const Arguments& args, const char* fileOption,
                                                          const char* fdOption, std::size_t maxLines) {
    std::string all;
    int cause = 0;
    if (auto file = args.value(fileOption)) {
        if (int error = readWholeFile(*file, all, kMaxPasswordSource)) {
            std::fprintf(stderr, "Cannot read %s: %s\n", file->c_str(), std::strerror(error));
            return std::nullopt;
        }
    } else if (fdOption != nullptr && args.value(fdOption)) {
        auto fd = parseIntInRange(*args.value(fdOption), 0, 1 << 20);
        if (!fd) {
            std::fprintf(stderr, "%s needs a file descriptor number.\n", fdOption);
            return std::nullopt;
        }
        if (!readAll(*fd, all, kMaxPasswordSource, cause)) {
            std::fprintf(stderr, "Cannot read the password: %s\n", std::strerror(cause));
            return std::nullopt;
        }
    } else {
        return std::vector<std::string>{};
    }
    auto lines = splitLines(all, maxLines);
    secureWipe(all);
    return lines;
}

std::optional<std::string> promptHidden(const std::string& prompt) {
    File tty(::open("/dev/tty", O_RDWR | O_CLOEXEC));
    if (!tty.isOpen()) return std::nullopt;
    const int fd = tty.fd();
    termios saved{};
    bool haveTerm = ::tcgetattr(fd, &saved) == 0;
    if (haveTerm) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;
        ::tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    int ignored = 0;
    writeAll(tty, prompt, ignored);
    std::string line;
    bool gotLine = false;
    char c;
    for (;;) {
        ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (c == '\n') {
            gotLine = true;
            break;
        }
        line.push_back(c);
    }
    if (haveTerm) ::tcsetattr(fd, TCSAFLUSH, &saved);
    if (!gotLine && line.empty()) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

std::optional<std::string> obtainPassword(const Arguments& args, bool confirm) {
    if (args.value(kPasswordFileOption) || args.value(kPasswordFdOption)) {
        auto lines = readPasswordLines(args, kPasswordFileOption, kPasswordFdOption, 1);
        if (!lines) return std::nullopt;
        if (lines->empty()) return std::string();
        return std::move((*lines)[0]);
    }
    auto first = promptHidden("Password: ");
    if (!first) {
        std::fprintf(stderr, "No terminal to ask the password on: use --password-file or --password-fd.\n");
        return std::nullopt;
    }
    if (confirm) {
        auto second = promptHidden("Confirm password: ");
        bool same = second && *second == *first;
        if (second) secureWipe(*second);
        if (!same) {
            secureWipe(*first);
            std::fprintf(stderr, "The two passwords differ.\n");
            return std::nullopt;
        }
    }
    return first;
}

}  // namespace svk::cli
