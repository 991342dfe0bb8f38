#pragma once
// --passes and --check/--no-check, shared by the encrypting commands.
#include <optional>

#include "cli/arguments.h"

namespace svk::cli {

inline const char kPassesOption[] = "--passes";
inline const char kCheckOption[] = "--check";
inline const char kNoCheckOption[] = "--no-check";

struct EncryptionOptions {
    int passes = 1;
    bool check = true;
};

// Defaults: the settings of the data folder (--data-folder DIR, else the installation's), else
// 1 pass with the check value. nullopt after printing the reason.
std::optional<EncryptionOptions> readEncryptionOptions(const Arguments& args);

}  // namespace svk::cli
