#pragma once
// Where the command-line companion gets passwords: never from the command line itself.
#include <optional>
#include <string>
#include <vector>

#include "cli/arguments.h"

namespace svk::cli {

// Value options every password-taking command accepts.
inline const char kPasswordFileOption[] = "--password-file";
inline const char kPasswordFdOption[] = "--password-fd";

// Lines of a password source (file or descriptor), each without its line ending; a descriptor is
// read only to the end of line `maxLines`. Both options given are refused. nullopt after
// printing the reason.
std::optional<std::vector<std::string>> readPasswordLines(const Arguments& args, const char* fileOption,
                                                          const char* fdOption, std::size_t maxLines);

// Prompts on the terminal without echo. nullopt when there is no terminal or input ended.
std::optional<std::string> promptHidden(const std::string& prompt);

// The password of a command: first line of --password-file / --password-fd (not both), else prompted
// (twice, and the two must match, when `confirm`). An empty password is refused: a text or file
// "protected" by it is open to anyone. nullopt after printing the reason.
std::optional<std::string> obtainPassword(const Arguments& args, bool confirm);

// For commands that read their data on standard input: false (after printing why) when the
// password source is standard input as well (--password-fd 0, a copy of descriptor 0,
// /dev/stdin). The data would be read as the password, or the password as data.
bool passwordSourceIsNotStandardInput(const Arguments& args);
// For the file commands: false (after printing why) when the password source is the file at
// `path` itself (SRC given as /dev/stdin with the password there too, say).
bool passwordSourceIsNotTheFile(const Arguments& args, const std::string& path);

}  // namespace svk::cli
