#pragma once
// The sub-commands of silvervaultkeeperstudio-cli. Each takes the arguments after its name and
// returns the process exit code (cli/exit_codes.h).
#include <string>
#include <vector>

namespace svk::cli {

using Args = std::vector<std::string>;

struct Command {
    const char* name;
    const char* summary;  // one line for the tool's --help
    const char* usage;    // the sub-command's --help
    int (*run)(const Args& args);
};

int runEncryptText(const Args& args);
int runDecryptText(const Args& args);
int runEncryptFile(const Args& args);
int runDecryptFile(const Args& args);
int runPasswords(const Args& args);
int runGeneratePassword(const Args& args);
int runCheckUpdate(const Args& args);

extern const char kEncryptTextUsage[];
extern const char kDecryptTextUsage[];
extern const char kEncryptFileUsage[];
extern const char kDecryptFileUsage[];
extern const char kPasswordsUsage[];
extern const char kGeneratePasswordUsage[];
extern const char kCheckUpdateUsage[];

}  // namespace svk::cli
