// encrypt-text and decrypt-text: standard input to standard output.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#include "cipher/encrypted_text.h"
#include "cipher/modern_armor.h"
#include "cipher/modern_messages.h"
#include "cipher/secure_wipe.h"
#include "cli/commands.h"
#include "cli/data_folder.h"
#include "cli/exit_codes.h"
#include "cli/password_input.h"
#include "cli/text_options.h"
#include "operations/text_decryption.h"
#include "operations/text_encryption.h"
#include "platform/core/files.h"
#include "platform/message_seam.h"

namespace svk::cli {

// Printed on standard error by runEncryptText when the options cannot be parsed or a file name is
// given; the limits and defaults it states are only text, so a change to the option readers or the
// input limit must be repeated here.
const char kEncryptTextUsage[] =
    "Usage: silvervaultkeeperstudio-cli encrypt-text [--format compatible|modern]\n"
    "                                            [--passes N] [--check|--no-check]\n"
    "                                            [--data-folder DIR]\n"
    "                                            [--password-file FILE | --password-fd N]\n"
    "Reads the plain text on standard input (its bytes exactly, at most 2,097,152 of them) and\n"
    "writes the encrypted text and a newline on standard output. The compatible format cannot\n"
    "carry a zero byte: such input is refused (use encrypt-file for binary data). The password is\n"
    "asked twice unless it is read from a file or descriptor.\n"
    "  --format F        compatible: readable by every installation of this program; modern:\n"
    "                    Argon2id and AES-256-GCM, detects a wrong password and any change,\n"
    "                    written between BEGIN and END lines. Default: the key format= in\n"
    "                    Silvervaultkeeperstudio.conf, else compatible. Passes and the check\n"
    "                    value do not apply to modern.\n"
    "  --passes N        encrypt N times, 1 to 10 (default: the installation's setting, else 1)\n"
    "  --check           refused: this format's check value is the key itself and would let\n"
    "                    anyone read the text without the password\n"
    "  --no-check        accepted for older scripts; nothing is ever written with a check value\n"
    "                    (a wrong password is told by the filler of the last block instead)\n"
    "  --data-folder DIR take those defaults from the settings in DIR\n";

// Printed by runDecryptText on a parse failure or a file name; the exit codes it lists are the
// ones exitCodeOf returns, so a change to that mapping must be repeated here.
const char kDecryptTextUsage[] =
    "Usage: silvervaultkeeperstudio-cli decrypt-text [--password-file FILE | --password-fd N]\n"
    "                                            [--force]\n"
    "Reads an encrypted text on standard input (wrapped or not, as a mail program leaves it)\n"
    "and writes the plain bytes exactly on standard output. Either format is recognised.\n"
    "  --force           derive the key of a modern text that asks for far more memory or\n"
    "                    passes than this program uses\n"
    "Exit codes: 1 usage (also: refused without --force), 3 when the input is not an encrypted\n"
    "text or was changed or cut, 4 on a wrong password.\n";


namespace {

// A flag without a value, given in the second list of Arguments::parse; it is read only to answer
// acceptKeyCost.
const char kForceOption[] = "--force";

// Printed when encryptText reports ZeroCharacter, which the usage text ties to the compatible
// format.
const char kZeroCharacterRefused[] =
    "The text contains a zero byte, which an encrypted text cannot carry (it would be cut there).\n"
    "Nothing was encrypted. Use encrypt-file for binary data, or --format modern.\n";

// Standard input, at most `limit` bytes. nullopt after printing why, with the exit code in
// `failure`: a read error, or more input than a text may hold (which would otherwise be read until
// memory runs out, from /dev/zero say).
std::optional<std::string> readStandardInput(std::size_t limit, const char* tooLong, int& failure) {
    std::string all;
    int cause = 0;
    // readAll stops at `limit`; EFBIG in cause means more input followed, and any other cause is
    // reported as an errno value.
    if (!readAll(STDIN_FILENO, all, limit, cause)) {
        if (cause == EFBIG) {
            // tooLong is a printf format with exactly one %zu, which takes limit; both callers
            // pass string literals.
            std::fprintf(stderr, tooLong, limit);
            failure = kExitUsage;
        } else {
            // errno is set from cause so perror names the failed read's reason rather than
            // whatever a later call left in errno.
            errno = cause;
            std::perror("Cannot read standard input");
            failure = kExitIoError;
        }
        return std::nullopt;
    }
    return all;
}

// Only success is returned; the cause writeAll fills in is discarded, and callers print their own
// message with perror.
bool writeStandardOutput(const std::string& bytes) {
    int cause = 0;
    return writeAll(STDOUT_FILENO, bytes, cause);
}

// A container that is not this format and a damaged one both give kExitNotEncrypted; any status
// not listed falls to kExitIoError.
int exitCodeOf(ModernStatus status) {
    switch (status) {
    case ModernStatus::Ok:
        return kExitOk;
    case ModernStatus::NotThisFormat:
    case ModernStatus::Damaged:
        return kExitNotEncrypted;
    case ModernStatus::WrongPassword:
        return kExitWrongPassword;
    case ModernStatus::Cancelled:
        return kExitCancelled;
    default:
        return kExitIoError;
    }
}

// The one place that says how a text operation ended: its message on standard error, its exit code.
int exitCodeOf(const TextOutcome& outcome, bool encryption) {
    switch (outcome.status) {
    case TextStatus::Ok:
        return kExitOk;
    case TextStatus::Empty:
        std::fputs(encryption ? "Nothing to encrypt: standard input is empty.\n"
                              : "Nothing to decrypt: standard input is empty.\n",
                   stderr);
        return kExitUsage;
    case TextStatus::Cancelled:
        return kExitUsage;  // obtainPassword said why
    case TextStatus::NotEncrypted:
        ShowMessage("Warning", "", kTextNotEncrypted);
        return kExitNotEncrypted;
    case TextStatus::WrongPassword:
        ShowMessage("Warning", "", kWrongPassword);
        return kExitWrongPassword;
    case TextStatus::ZeroCharacter:
        std::fputs(kZeroCharacterRefused, stderr);
        return kExitUsage;
    case TextStatus::KeyCostRefused:
        // keyCost is the description the decryption layer built of the refused cost; it comes
        // first, then the hint about --force.
        std::fprintf(stderr, "%s\nNothing was decrypted; give --force to derive the key anyway.\n",
                     outcome.keyCost.c_str());
        return kExitUsage;
    case TextStatus::ModernFailed:
        // modernFailureMessage may have nothing to show for a status, and then only the exit code
        // reports the failure.
        if (const auto message = modernFailureMessage(outcome.modern, ModernSubject::Text, outcome.memoryKiB))
            ShowMessage(message->caption, message->groupTitle, message->text);
        return exitCodeOf(outcome.modern);
    case TextStatus::CipherFailed:
        return kExitIoError;  // reported by the cipher layer
    }
    // Reached only if status holds a value outside the enumerators, since every listed case
    // returns.
    return kExitIoError;
}

// The password as the options give it: asked twice on a terminal when encrypting.
PasswordCallback passwordOf(const Arguments& args, int passes = 1) {
    // args is captured by reference, so the callback must not outlive the Arguments it came from;
    // both callers use it only inside their run function.
    return [&args, passes](const PasswordRequest& request, PasswordAnswer& answer) {
        // A password is asked twice only for encryption; decryption asks once.
        auto password = obtainPassword(args, /*confirm=*/request.mode == PasswordMode::Encryption);
        if (!password) return false;
        answer.password = std::move(*password);
        // A moved-from string's contents are unspecified, so the buffer is wiped anyway to leave
        // no copy of the password there.
        secureWipe(*password);
        answer.passes = passes;
        return true;
    };
}

}  // namespace

// Options are checked before standard input is read, and nothing reaches standard output unless
// encryption succeeded.
int runEncryptText(const Args& argv) {
    auto args = Arguments::parse(
        argv, {kPasswordFileOption, kPasswordFdOption, kPassesOption, kDataFolderOption, kFormatOption},
        {kCheckOption, kNoCheckOption});
    if (!args || !args->positional().empty()) {
        std::fputs(kEncryptTextUsage, stderr);
        return kExitUsage;
    }
    // Standard input carries the text, so the password may not be read from it.
    if (!passwordSourceIsNotStandardInput(*args)) return kExitUsage;
    auto format = readEncryptionFormat(*args);
    if (!format) return kExitUsage;
    std::optional<EncryptionOptions> options;
    // Passes and the check options are read only for the compatible format; with modern, options
    // stays empty and the callback is given 1 pass.
    if (*format == EncryptionFormat::Compatible && !(options = readEncryptionOptions(*args))) return kExitUsage;
    // Stays kExitIoError unless readStandardInput sets it on failure.
    int failure = kExitIoError;
    auto plain = readStandardInput(kMaxPlainTextBytes,
                                   "Standard input holds more than %zu bytes, the most a text may hold.\n"
                                   "Nothing was encrypted. Use encrypt-file for larger data.\n",
                                   failure);
    if (!plain) return failure;
    TextEncryptionSteps steps;
    steps.format = *format;
    steps.askPassword = passwordOf(*args, options ? options->passes : 1);
    TextEncryption done = encryptText(*plain, steps);
    // The plain copy is wiped before any error or output path returns.
    secureWipe(*plain);
    if (done.outcome.status != TextStatus::Ok) return exitCodeOf(done.outcome, /*encryption=*/true);
    // The modern armor ends in a newline; the compatible text gets one.
    if (*format == EncryptionFormat::Compatible) done.encrypted.push_back('\n');
    if (!writeStandardOutput(done.encrypted)) {
        std::perror("Cannot write standard output");
        return kExitIoError;
    }
    return kExitOk;
}

int runDecryptText(const Args& argv) {
    // Only the password sources and --force are accepted; a format is not chosen because
    // decryption recognises either one.
    auto args = Arguments::parse(argv, {kPasswordFileOption, kPasswordFdOption}, {kForceOption});
    if (!args || !args->positional().empty()) {
        std::fputs(kDecryptTextUsage, stderr);
        return kExitUsage;
    }
    if (!passwordSourceIsNotStandardInput(*args)) return kExitUsage;
    int failure = kExitIoError;
    auto text = readStandardInput(kMaxEncryptedTextBytes,
                                  "Standard input holds more than %zu bytes, more than any encrypted text.\n"
                                  "Nothing was decrypted.\n",
                                  failure);
    if (!text) return failure;
    // A compatible text is read as the pages read a pasted one; a modern text (armored, or the raw
    // container's bytes) stays byte for byte.
    if (detectModernText(*text).kind == ModernTextKind::Compatible) useCrLfLineBreaks(*text);
    TextDecryptionSteps steps;
    steps.askPassword = passwordOf(*args);
    const bool force = args->has(kForceOption);
    // Without --force every key cost the decryption layer asks about is refused, which ends as
    // KeyCostRefused and kExitUsage.
    steps.acceptKeyCost = [force](const std::string&) { return force; };
    TextDecryption done = decryptText(*text, steps);
    if (done.outcome.status != TextStatus::Ok) return exitCodeOf(done.outcome, /*encryption=*/false);
    // The write result is kept so the plain bytes can be wiped before either return.
    const bool written = writeStandardOutput(done.plain);
    secureWipe(done.plain);
    if (!written) {
        std::perror("Cannot write standard output");
        return kExitIoError;
    }
    return kExitOk;
}

}  // namespace svk::cli
