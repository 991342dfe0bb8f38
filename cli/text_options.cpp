/*
 * Turns --format, --passes and --check into encryption settings for the encrypting commands,
 * falling back on the data folder's stored settings when options are absent. readEncryptionFormat
 * picks the format and refuses the passes and check options in the modern format;
 * readEncryptionOptions yields the pass count from --passes, else from the settings file, else 1.
 */
#include "cli/text_options.h"

#include <algorithm>
#include <cstdio>

#include "cipher/encrypted_text.h"
#include "cli/data_folder.h"
#include "platform/core/files.h"
#include "store/app_settings.h"

namespace svk::cli {

namespace {

// The installation's own defaults, when its settings can be read.
EncryptionOptions dataFolderDefaults(const Arguments& args) {
    EncryptionOptions out;
    auto folder = chosenDataFolder(args);
    if (!folder) return out;
    AppSettings settings;
    settings.setDataFolder(*folder);
    // No settings file, or one that fails to load, leaves the default of 1 pass.
    if (!pathExists(settings.settingsPath()) || !settings.loadSettings()) return out;
    // A stored count outside kMinPasses..kMaxPasses is pulled to the nearer end instead of being
    // refused.
    out.passes = static_cast<int>(std::clamp<std::uint32_t>(settings.defaultPasses, kMinPasses, kMaxPasses));
    return out;
}

}  // namespace

std::optional<EncryptionOptions> readEncryptionOptions(const Arguments& args) {
    // --check is refused before anything else is read, whatever the other options say.
    if (args.has(kCheckOption)) {
        std::fputs(kCheckRefused, stderr);
        return std::nullopt;
    }
    std::optional<int> passes;
    if (auto text = args.value(kPassesOption)) {
        passes = parseIntInRange(*text, kMinPasses, kMaxPasses);
        if (!passes) {
            std::fprintf(stderr, "--passes takes a number from 1 to 10.\n");
            return std::nullopt;
        }
    }
    // The settings file is read only when --passes was not given.
    EncryptionOptions out = passes ? EncryptionOptions{} : dataFolderDefaults(args);
    if (passes) out.passes = *passes;
    return out;
}

std::optional<EncryptionFormat> readEncryptionFormat(const Arguments& args) {
    EncryptionFormat format = EncryptionFormat::Compatible;
    const std::optional<std::string> text = args.value(kFormatOption);
    if (text) {
        auto given = parseEncryptionFormat(*text);
        if (!given) {
            std::fprintf(stderr, "--format takes compatible or modern.\n");
            return std::nullopt;
        }
        format = *given;
    } else if (auto folder = chosenDataFolder(args)) {
        format = chosenEncryptionFormat(*folder);
    }
    if (format == EncryptionFormat::Modern &&
        (args.value(kPassesOption) || args.has(kCheckOption) || args.has(kNoCheckOption))) {
        // The wording depends on whether the modern format came from the option or from the
        // configuration.
        std::fprintf(stderr, text ? "--passes, --check and --no-check do not apply to the modern format.\n"
                                  : "--passes, --check and --no-check do not apply to the modern format, which "
                                    "Silvervaultkeeperstudio.conf chooses; add --format compatible to use them.\n");
        return std::nullopt;
    }
    return format;
}

}  // namespace svk::cli
