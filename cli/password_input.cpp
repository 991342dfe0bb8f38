/*
 * Gathers command passwords from a file, a descriptor or the terminal without echo, and refuses a
 * source that is the same file as the command's data. obtainPassword picks the source:
 * readPasswordLines reads a named file whole, or a descriptor byte by byte up to a line count,
 * then splitLines cuts the bytes into lines before the joined buffer is wiped; with neither
 * option, promptHidden asks on /dev/tty. The two passwordSource checks compare device and inode
 * numbers, so they hold however a path or descriptor reaches the same file.
 */
#include "cli/password_input.h"

#include <fcntl.h>
#include <sys/stat.h>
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

// Cuts at each '\n' and drops one '\r' before it, stopping after maxLines lines. A last line
// without '\n' is kept, a final '\n' adds no empty line, and empty input gives no lines. Example:
// "ab\r\ncd\n" with maxLines 2 gives "ab" and "cd"; with maxLines 1, only "ab".
std::vector<std::string> splitLines(const std::string& all, std::size_t maxLines) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < all.size() && lines.size() < maxLines) {
        std::size_t end = all.find('\n', start);
        std::size_t stop = end == std::string::npos ? all.size() : end;
        std::size_t len = stop - start;
        // The len check keeps an empty line from indexing before start.
        if (len > 0 && all[start + len - 1] == '\r') --len;
        lines.push_back(all.substr(start, len));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// Says why an empty password is refused, naming where it came from.
void reportEmptyPassword(const Arguments& args) {
    if (auto file = args.value(kPasswordFileOption))
        std::fprintf(stderr, "The password is empty: the first line of %s holds nothing. Nothing was done.\n",
                     file->c_str());
    else if (auto fd = args.value(kPasswordFdOption))
        std::fprintf(stderr, "The password is empty: the first line read from descriptor %s holds nothing. "
                             "Nothing was done.\n", fd->c_str());
    else
        std::fprintf(stderr, "The password is empty: type at least one character. Nothing was done.\n");
}

// Device and inode together identify a file whatever name or descriptor led to it.
bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Up to `maxLines` lines from a descriptor, a byte at a time: what follows them stays unread for
// whoever reads the descriptor next (a pipe that carries more than the password).
bool readLinesFrom(int fd, std::size_t maxLines, std::string& out, int& cause) {
    std::size_t lines = 0;
    char c = 0;
    while (lines < maxLines) {
        const ssize_t n = ::read(fd, &c, 1);
        // An interrupted read is retried, not taken as a failure.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            cause = errno;
            return false;
        }
        // End of input before maxLines line feeds is success with what was read, even nothing.
        if (n == 0) break;
        // Checked before appending, so at most kMaxPasswordSource bytes are kept; one more byte
        // fails with EFBIG instead of being cut off silently.
        if (out.size() >= kMaxPasswordSource) {
            cause = EFBIG;
            return false;
        }
        out.push_back(c);
        if (c == '\n') ++lines;
    }
    return true;
}

// Whether the password source of `args` is the file `data` describes.
bool sourceIsFile(const Arguments& args, const struct stat& data) {
    struct stat source {};
    if (auto file = args.value(kPasswordFileOption))
        return ::stat(file->c_str(), &source) == 0 && sameFile(source, data);
    if (auto text = args.value(kPasswordFdOption)) {
        // Same range as readPasswordLines, so the descriptor checked is the one that will be read;
        // a value that does not parse counts as not the file.
        auto fd = parseIntInRange(*text, 0, 1 << 20);
        return fd && ::fstat(*fd, &source) == 0 && sameFile(source, data);
    }
    return false;
}

}  // namespace

std::optional<std::vector<std::string>> readPasswordLines(const Arguments& args, const char* fileOption,
                                                          const char* fdOption, std::size_t maxLines) {
    std::string all;
    int cause = 0;
    // The both-given refusal applies only when the caller names a descriptor option; with a null
    // fdOption only the file option is read.
    if (fdOption != nullptr && args.value(fileOption) && args.value(fdOption)) {
        std::fprintf(stderr, "Give the password with %s or with %s, not both.\n", fileOption, fdOption);
        return std::nullopt;
    }
    if (auto file = args.value(fileOption)) {
        if (int cause = 0; !readWholeFile(*file, all, cause, kMaxPasswordSource)) {
            std::fprintf(stderr, "Cannot read %s: %s\n", file->c_str(), std::strerror(cause));
            return std::nullopt;
        }
    } else if (fdOption != nullptr && args.value(fdOption)) {
        auto fd = parseIntInRange(*args.value(fdOption), 0, 1 << 20);
        if (!fd) {
            std::fprintf(stderr, "%s needs a file descriptor number.\n", fdOption);
            return std::nullopt;
        }
        if (!readLinesFrom(*fd, maxLines, all, cause)) {
            std::fprintf(stderr, "Cannot read the password: %s\n", std::strerror(cause));
            return std::nullopt;
        }
    } else {
        // No source given is an empty list, not nullopt, so callers can tell "nothing given" from
        // "failed and reported".
        return std::vector<std::string>{};
    }
    // Each line is passed to keepOutOfSwap before the joined buffer is wiped.
    keepOutOfSwap(all);
    auto lines = splitLines(all, maxLines);
    for (const std::string& line : lines) keepOutOfSwap(line);
    secureWipe(all);
    return lines;
}

std::optional<std::string> promptHidden(const std::string& prompt) {
    // The terminal is opened itself rather than standard input, so data piped on standard input is
    // not taken as the password; no terminal gives nullopt.
    File tty(::open("/dev/tty", O_RDWR | O_CLOEXEC));
    if (!tty.isOpen()) return std::nullopt;
    const int fd = tty.fd();
    termios saved{};
    bool haveTerm = ::tcgetattr(fd, &saved) == 0;
    if (haveTerm) {
        termios quiet = saved;
        // Echo off but ECHONL on: the typed characters stay hidden while Enter still moves to a
        // new line. TCSAFLUSH drops input typed before the prompt.
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;
        ::tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    int ignored = 0;
    writeAll(tty, prompt, ignored);
    std::string line;
    // Typed passwords are short: one locked buffer holds them without moving.
    line.reserve(256);
    keepOutOfSwap(line);
    bool gotLine = false;
    char c;
    for (;;) {
        ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        // End of input or a read error ends the line.
        if (n <= 0) break;
        if (c == '\n') {
            gotLine = true;
            break;
        }
        line.push_back(c);
    }
    // The saved settings come back before any return, so the terminal echoes again.
    if (haveTerm) ::tcsetattr(fd, TCSAFLUSH, &saved);
    // Input ended with nothing typed is no answer; a partial line ended without Enter is returned
    // as typed.
    if (!gotLine && line.empty()) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

std::optional<std::string> obtainPassword(const Arguments& args, bool confirm) {
    if (args.value(kPasswordFileOption) || args.value(kPasswordFdOption)) {
        // maxLines 1: a descriptor is read only to the end of its first line, leaving the rest for
        // its next reader.
        auto lines = readPasswordLines(args, kPasswordFileOption, kPasswordFdOption, 1);
        if (!lines) return std::nullopt;
        // An empty source gives no lines, so the password becomes empty and is refused below. The
        // line is moved out, and every remaining entry is wiped.
        std::string password = lines->empty() ? std::string() : std::move((*lines)[0]);
        for (std::string& line : *lines) secureWipe(line);
        if (password.empty()) {
            reportEmptyPassword(args);
            return std::nullopt;
        }
        return password;
    }
    auto first = promptHidden("Password: ");
    if (!first) {
        std::fprintf(stderr, "No terminal to ask the password on: use --password-file or --password-fd.\n");
        return std::nullopt;
    }
    if (first->empty()) {
        reportEmptyPassword(args);
        return std::nullopt;
    }
    if (confirm) {
        auto second = promptHidden("Confirm password: ");
        // A second prompt that got no answer counts as different.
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

bool passwordSourceIsNotStandardInput(const Arguments& args) {
    struct stat input {};
    // If standard input cannot be examined, only the explicit descriptor-0 check below applies.
    const bool haveInput = ::fstat(STDIN_FILENO, &input) == 0;
    // /dev/stdin, /proc/self/fd/0 and a copy of descriptor 0 (3<&0) lead to what standard input
    // holds; even a file read by a name of its own would give the data's first line as password.
    bool shared = haveInput && sourceIsFile(args, input);
    if (auto text = args.value(kPasswordFdOption)) {
        // Descriptor 0 is refused by number too, not only through the device and inode comparison.
        auto fd = parseIntInRange(*text, 0, 1 << 20);
        shared = shared || (fd && *fd == STDIN_FILENO);
    }
    if (shared)
        std::fprintf(stderr, "The password cannot come from standard input: this command reads its text there. "
                             "Use --password-file FILE or --password-fd N with another descriptor.\n");
    return !shared;
}

bool passwordSourceIsNotTheFile(const Arguments& args, const std::string& path) {
    struct stat data {};
    // A data path that cannot be examined is not refused here.
    if (::stat(path.c_str(), &data) != 0 || !sourceIsFile(args, data)) return true;
    std::fprintf(stderr, "The password cannot come from %s, the file this command works on. "
                         "Use --password-file or --password-fd with another file.\n", path.c_str());
    return false;
}

}  // namespace svk::cli
