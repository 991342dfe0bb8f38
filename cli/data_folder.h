#pragma once
// The data folder a command works on: --data-folder DIR, else the installation folder that the
// installer record names.
#include <optional>
#include <string>

#include "cli/arguments.h"

namespace svk::cli {

inline const char kDataFolderOption[] = "--data-folder";

// nullopt when the option is absent and nothing is installed for this user.
std::optional<std::string> chosenDataFolder(const Arguments& args);

// True when the desktop program runs with this folder as its data folder (it saves its data
// files again when it exits).
bool desktopRunsFor(const std::string& folder);

}  // namespace svk::cli
