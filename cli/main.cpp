// silvervaultkeeperstudio-cli: the desktop program's engine for scripts and headless machines.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <iterator>
#include <string>

#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/stderr_seam.h"
#include "platform/core/process_hardening.h"

namespace svk::cli {
namespace {

const Command kCommands[] = {
    {"encrypt-text", "encrypt standard input into a printable encrypted text", kEncryptTextUsage,
     runEncryptText},
    {"decrypt-text", "decrypt an encrypted text from standard input", kDecryptTextUsage, runDecryptText},
    {"encrypt-file", "encrypt a file, into another file or in place", kEncryptFileUsage, runEncryptFile},
    {"decrypt-file", "decrypt an encrypted file, into another file or in place", kDecryptFileUsage, runDecryptFile},
    {"passwords", "list, add, remove, import or export the stored passwords of the data folder", kPasswordsUsage,
     runPasswords},
    {"generate-password", "print random passwords of letters, capitals and digits", kGeneratePasswordUsage,
     runGeneratePassword},
    {"check-update", "ask the update server whether a newer version exists", kCheckUpdateUsage, runCheckUpdate},
};

void printToolHelp(std::FILE* out) {
    std::fprintf(out,
                 "Usage: silvervaultkeeperstudio-cli COMMAND [OPTIONS] [ARGS]\n"
                 "Encrypts and decrypts texts and files with passwords (Rijndael, 256-bit block and key;\n"
                 "texts also in the modern format: Argon2id and AES-256-GCM, see encrypt-text --help).\n"
                 "Passwords are prompted without echo, or read with --password-file FILE or\n"
                 "--password-fd N (the first line, without its line ending); never from the command line.\n\n"
                 "Commands:\n");
    // One column for the summaries, after the longest name.
    int width = 0;
    for (const Command& c : kCommands) width = std::max(width, static_cast<int>(std::strlen(c.name)));
    for (const Command& c : kCommands) std::fprintf(out, "  %-*s  %s\n", width, c.name, c.summary);
    std::fprintf(out,
                 "\nRun 'silvervaultkeeperstudio-cli COMMAND --help' for a command's options.\n"
                 "Exit codes: 0 success, 1 usage or empty input, 2 I/O error, 3 not encrypted,\n"
                 "4 wrong password, 5 cancelled.\n");
}

}  // namespace
}  // namespace svk::cli

int main(int argc, char** argv) {
    using namespace svk::cli;
    // A core dump would hold passwords and keys; not dumpable also keeps other processes of the
    // user from attaching to read them.
    svk::disableCoreDumps();

    if (argc < 2) {
        printToolHelp(stderr);
        return kExitUsage;
    }
    std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        printToolHelp(stdout);
        return kExitOk;
    }
    for (const Command& c : kCommands) {
        if (name != c.name) continue;
        Args args(argv + 2, argv + argc);
        for (const std::string& a : args) {
            if (a == "--help" || a == "-h") {
                std::fputs(c.usage, stdout);
                return kExitOk;
            }
        }
        StderrSeam seam;
        svk::installMessageSeam(&seam);
        int code = kExitIoError;
        // Nothing below throws on purpose; what reaches here is the system refusing memory or
        // randomness. Say so and end with an I/O error instead of aborting.
        try {
            code = c.run(args);
        } catch (const std::bad_alloc&) {
            std::fputs("Not enough memory.\n", stderr);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Stopped: %s.\n", e.what());
        }
        svk::installMessageSeam(nullptr);
        return code;
    }
    std::fprintf(stderr, "Unknown command '%s'.\n\n", name.c_str());
    printToolHelp(stderr);
    return kExitUsage;
}
