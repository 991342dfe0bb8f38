#include "cli/stderr_seam.h"

#include <cstdio>
#include <mutex>

#include "cli/password_input.h"

namespace svk::cli {

namespace {
std::mutex g_outputMutex;  // worker threads report too; keep lines whole
}

void StderrSeam::showMessage(const std::string& caption, const std::string& groupTitle,
                             const std::string& text, int /*icon*/) {
    std::lock_guard lock(g_outputMutex);
    // Errors carry their caption (and the group of cipher errors); the rest is the text alone.
    if (caption == "Error")
        std::fprintf(stderr, "%s%s%s\n", groupTitle.empty() ? "" : groupTitle.c_str(),
                     groupTitle.empty() ? "" : ": ", text.c_str());
    else
        std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
}

bool StderrSeam::askYesNo(const std::string& /*caption*/, const std::string& /*groupTitle*/,
                          const std::string& text, int /*icon*/) {
    std::lock_guard lock(g_outputMutex);
    std::FILE* tty = std::fopen("/dev/tty", "r+");
    if (tty == nullptr) return false;
    std::fprintf(tty, "%s [y/N] ", text.c_str());
    std::fflush(tty);
    char line[16] = {};
    bool yes = std::fgets(line, sizeof line, tty) != nullptr && (line[0] == 'y' || line[0] == 'Y');
    std::fclose(tty);
    return yes;
}

}  // namespace svk::cli
