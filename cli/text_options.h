#pragma once
// --format, --passes and --check/--no-check, shared by the encrypting commands.
#include <optional>

#include "cli/arguments.h"
#include "store/encryption_format.h"

namespace svk::cli {

inline const char kPassesOption[] = "--passes";
inline const char kCheckOption[] = "--check";
inline const char kNoCheckOption[] = "--no-check";
inline const char kFormatOption[] = "--format";

struct EncryptionOptions {
    int passes = 1;
    bool check = true;
};

// Defaults: the settings of the data folder (--data-folder DIR, else the installation's), else
// 1 pass with the check value. nullopt after printing the reason.
std::optional<EncryptionOptions> readEncryptionOptions(const Arguments& args);

// --format compatible|modern; when not given, the "format" key of Silvervaultkeeperstudio.conf in
// the data folder (--data-folder DIR, else the installation's), else compatible. In the modern
// format the passes and the check flag do not apply, so giving them with it is refused. nullopt
// after printing the reason.
std::optional<EncryptionFormat> readEncryptionFormat(const Arguments& args);

}  // namespace svk::cli
