#pragma once
// --format, --passes and --check/--no-check, shared by the encrypting commands.
#include <optional>

#include "cli/arguments.h"

namespace svk::cli {

inline const char kPassesOption[] = "--passes";
inline const char kCheckOption[] = "--check";
inline const char kNoCheckOption[] = "--no-check";
inline const char kFormatOption[] = "--format";

// "compatible": readable by every installation; "modern": Argon2id and AES-256-GCM in chunks.
enum class EncryptionFormat { Compatible, Modern };

struct EncryptionOptions {
    int passes = 1;
    bool check = true;
};

// Defaults: the settings of the data folder (--data-folder DIR, else the installation's), else
// 1 pass with the check value. nullopt after printing the reason.
std::optional<EncryptionOptions> readEncryptionOptions(const Arguments& args);

// --format compatible|modern, compatible when not given. In the modern format the passes and the
// check flag do not apply, so giving them with it is refused. nullopt after printing the reason.
std::optional<EncryptionFormat> readEncryptionFormat(const Arguments& args);

}  // namespace svk::cli
