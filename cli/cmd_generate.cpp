// generate-password: the desktop program's password generator, with the installation's
// generator settings as defaults.
#include <cstdio>
#include <optional>
#include <string>

#include "cipher/password_generator.h"
#include "cipher/secure_wipe.h"
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/data_folder.h"
#include "cli/exit_codes.h"
#include "platform/core/files.h"
#include "platform/message_seam.h"
#include "store/app_settings.h"

namespace svk::cli {

// Printed to stderr when parsing fails or a positional argument is given. The defaults it names
// come from dataFolderDefaults, and applyGroupFlag lays the group switches over them.
const char kGeneratePasswordUsage[] =
    "Usage: silvervaultkeeperstudio-cli generate-password [--length N] [--no-letters] [--no-capitals]\n"
    "                 [--no-digits] [--count K] [--data-folder DIR]\n"
    "Prints random passwords, one a line, of lower-case letters, capital letters and digits,\n"
    "drawn from the system's cryptographic random source.\n"
    "  --length N        characters per password, 1 to 100 (default: the installation's setting)\n"
    "  --no-letters      no lower-case letters \"a\" to \"z\"; --letters: with them\n"
    "  --no-capitals     no capital letters \"A\" to \"Z\"; --capitals: with them\n"
    "  --no-digits       no digits \"0\" to \"9\"; --digits: with them\n"
    "                    (default for each group: the installation's setting, else with it)\n"
    "  --count K         print K passwords, 1 to 1000 (default 1)\n"
    "  --data-folder DIR take the defaults from the settings in DIR\n"
    "Exit codes: 0 done, 1 usage or no group chosen.\n";

namespace {

// Built-in defaults: length 12 and whatever GeneratorGroups starts with. dataFolderDefaults
// replaces both only when the installation's settings file exists and loads.
struct GeneratorOptions {
    int length = 12;
    GeneratorGroups groups;
};

// The installation's generator settings, when its settings can be read.
GeneratorOptions dataFolderDefaults(const Arguments& args) {
    GeneratorOptions out;
    auto folder = chosenDataFolder(args);
    // With no data folder the built-in defaults are returned rather than an error, so the command
    // also runs without an installation.
    if (!folder) return out;
    AppSettings settings;
    settings.setDataFolder(*folder);
    // A missing settings file and one that fails to load are treated alike: the built-in defaults
    // stay.
    if (!pathExists(settings.settingsPath()) || !settings.loadSettings()) return out;
    // The stored length goes through clampGeneratorLength with the dialog's maximum, the same
    // bound --length is checked against.
    out.length = clampGeneratorLength(settings.generatorLength, kGeneratorDialogMaxLength);
    out.groups = {settings.generatorLetters, settings.generatorCapitals, settings.generatorDigits};
    return out;
}

// --NAME and --no-NAME set a group; neither keeps the default.
bool applyGroupFlag(const Arguments& args, const std::string& name, bool& group) {
    // Both spellings are looked up. For the name "digits" they are "--digits" and "--no-digits".
    const bool on = args.has("--" + name), off = args.has("--no-" + name);
    if (on && off) {
        std::fprintf(stderr, "--%s and --no-%s exclude each other.\n", name.c_str(), name.c_str());
        return false;
    }
    // group becomes true for --NAME and false for --no-NAME. With neither, the value from the
    // settings or the built-in default is left as it was.
    if (on || off) group = on;
    return true;
}

}  // namespace

int runGeneratePassword(const Args& argv) {
    // The first list holds the options that take a value, such as --length N. The second holds the
    // bare group switches.
    auto args = Arguments::parse(argv, {kDataFolderOption, "--length", "--count"},
                                 {"--letters", "--no-letters", "--capitals", "--no-capitals", "--digits", "--no-digits"});
    if (!args || !args->positional().empty()) {
        std::fputs(kGeneratePasswordUsage, stderr);
        return kExitUsage;
    }
    // count starts at 1, so one password is printed without --count. length stays empty so the
    // settings' length applies unless --length is given.
    std::optional<int> length, count = 1;
    if (auto text = args->value("--length")) {
        length = parseIntInRange(*text, 1, kGeneratorDialogMaxLength);
        if (!length) {
            std::fprintf(stderr, "--length takes a number from 1 to %d.\n", kGeneratorDialogMaxLength);
            return kExitUsage;
        }
    }
    if (auto text = args->value("--count")) {
        count = parseIntInRange(*text, 1, 1000);
        if (!count) {
            std::fprintf(stderr, "--count takes a number from 1 to 1000.\n");
            return kExitUsage;
        }
    }
    // The settings are read only after the numbers are validated. The explicit --length and group
    // switches then override them.
    GeneratorOptions options = dataFolderDefaults(*args);
    if (length) options.length = *length;
    // Short-circuit evaluation: the first conflicting pair stops the checks, so its message is the
    // only one printed.
    if (!applyGroupFlag(*args, "letters", options.groups.letters) ||
        !applyGroupFlag(*args, "capitals", options.groups.capitals) ||
        !applyGroupFlag(*args, "digits", options.groups.digits))
        return kExitUsage;
    // With every group switched off there are no characters to draw from. This is checked after
    // the flags, so "--no-letters --no-capitals --no-digits" ends with exit 1.
    if (!options.groups.any()) {
        ShowMessage("Warning", "", kNoGroupChosen);
        return kExitUsage;
    }
    for (int i = 0; i < *count; ++i) {
        std::optional<std::string> generated = GeneratePassword(options.length, options.groups);
        // A failed generation stops the loop. Passwords already printed stay on stdout.
        if (!generated) {
            ShowMessage("Error", "", kNoRandomSourceForPassword);
            return kExitIoError;
        }
        std::string password = std::move(*generated);
        std::fputs(password.c_str(), stdout);
        std::fputc('\n', stdout);
        // Each password is wiped right after printing, so at most one generated password is held
        // at a time.
        secureWipe(password);
    }
    // A failed flush, for example when stdout is redirected to a full disk, becomes an I/O exit
    // code instead of success.
    return std::fflush(stdout) == 0 ? kExitOk : kExitIoError;
}

}  // namespace svk::cli
