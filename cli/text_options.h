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

// Why --check is refused: in this format the check value is the key material itself.
inline const char kCheckRefused[] =
    "--check is refused: the password check value of this format is the key itself, so anyone\n"
    "could read the result without the password. Nothing is written with it; --no-check is the\n"
    "only behaviour (a wrong password is told by the filler of the last block instead).\n";

struct EncryptionOptions {
    int passes = 1;
};

// Defaults: the passes of the data folder's settings (--data-folder DIR, else the installation's),
// else 1. --check is refused, whatever the settings say; --no-check is accepted and changes
// nothing. nullopt after printing the reason.
std::optional<EncryptionOptions> readEncryptionOptions(const Arguments& args);

// --format compatible|modern; when not given, the "format" key of Silvervaultkeeperstudio.conf in
// the data folder (--data-folder DIR, else the installation's), else compatible. In the modern
// format the passes and the check flag do not apply, so giving them with it is refused. nullopt
// after printing the reason.
std::optional<EncryptionFormat> readEncryptionFormat(const Arguments& args);

}  // namespace svk::cli
