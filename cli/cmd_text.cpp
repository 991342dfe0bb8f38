// encrypt-text and decrypt-text: standard input to standard output.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#include "cipher/ccipher.h"
#include "cipher/encrypted_text.h"
#include "cipher/modern_armor.h"
#include "cipher/modern_container.h"
#include "cipher/modern_key_cost.h"
#include "cipher/modern_messages.h"
#include "cipher/secure_wipe.h"
#include "cli/commands.h"
#include "cli/data_folder.h"
#include "cli/exit_codes.h"
#include "cli/password_input.h"
#include "cli/text_options.h"
#include "platform/core/files.h"
#include "platform/message_seam.h"

namespace svk::cli {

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

const char kForceOption[] = "--force";

const char kZeroCharacterRefused[] =
    "The text contains a zero byte, which an encrypted text cannot carry (it would be cut there).\n"
    "Nothing was encrypted. Use encrypt-file for binary data, or --format modern.\n";

// Standard input, at most `limit` bytes. nullopt after printing why, with the exit code in
// `failure`: a read error, or more input than a text may hold (which would otherwise be read until
// memory runs out, from /dev/zero say).
std::optional<std::string> readStandardInput(std::size_t limit, const char* tooLong, int& failure) {
    std::string all;
    int cause = 0;
    if (!readAll(STDIN_FILENO, all, limit, cause)) {
        if (cause == EFBIG) {
            std::fprintf(stderr, tooLong, limit);
            failure = kExitUsage;
        } else {
            errno = cause;
            std::perror("Cannot read standard input");
            failure = kExitIoError;
        }
        return std::nullopt;
    }
    return all;
}

bool writeStandardOutput(const std::string& bytes) {
    int cause = 0;
    return writeAll(STDOUT_FILENO, bytes, cause);
}

// The armored container of `plain`; empty after reporting a failure.
std::string encryptModernText(const std::string& plain, std::string password) {
    ModernSealResult sealed = sealModernContainer(plain, std::move(password));
    secureWipe(password);  // a moved-from short string keeps its characters in place
    if (sealed.status != ModernStatus::Ok) {
        reportModernFailure(sealed.status, ModernSubject::Text, kModernWriterParameters.memoryKiB);
        return {};
    }
    return armorModernContainer(sealed.container);
}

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

// A text in the modern format: the password is asked once, since a wrong one is detected.
int decryptModernText(const Arguments& args, ModernTextInput input) {
    ModernStatus status = input.kind == ModernTextKind::Broken ? ModernStatus::Damaged
                                                                : inspectModernContainer(input.container);
    if (status != ModernStatus::Ok) {
        reportModernFailure(status, ModernSubject::Text);
        return exitCodeOf(status);
    }
    if (const auto cost = modernKeyCostWarning(input.container, ModernSubject::Text); cost && !args.has(kForceOption)) {
        std::fprintf(stderr, "%s\nNothing was decrypted; give --force to derive the key anyway.\n", cost->c_str());
        return kExitUsage;
    }
    auto password = obtainPassword(args, /*confirm=*/false);
    if (!password) return kExitUsage;
    ModernOpenResult opened = openModernContainer(input.container, std::move(*password));
    secureWipe(*password);
    if (opened.status != ModernStatus::Ok) {
        reportModernFailure(opened.status, ModernSubject::Text, opened.parameters.memoryKiB);
        return exitCodeOf(opened.status);
    }
    bool written = writeStandardOutput(opened.plain);
    secureWipe(opened.plain);
    if (!written) {
        std::perror("Cannot write standard output");
        return kExitIoError;
    }
    return kExitOk;
}

}  // namespace

int runEncryptText(const Args& argv) {
    auto args = Arguments::parse(
        argv, {kPasswordFileOption, kPasswordFdOption, kPassesOption, kDataFolderOption, kFormatOption},
        {kCheckOption, kNoCheckOption});
    if (!args || !args->positional().empty()) {
        std::fputs(kEncryptTextUsage, stderr);
        return kExitUsage;
    }
    auto format = readEncryptionFormat(*args);
    if (!format) return kExitUsage;
    std::optional<EncryptionOptions> options;
    if (*format == EncryptionFormat::Compatible && !(options = readEncryptionOptions(*args))) return kExitUsage;
    int failure = kExitIoError;
    auto plain = readStandardInput(kMaxPlainTextBytes,
                                   "Standard input holds more than %zu bytes, the most a text may hold.\n"
                                   "Nothing was encrypted. Use encrypt-file for larger data.\n",
                                   failure);
    if (!plain) return failure;
    if (plain->empty()) {
        std::fprintf(stderr, "Nothing to encrypt: standard input is empty.\n");
        return kExitUsage;
    }
    // The modern format carries any bytes; this one ends each decrypted block at its first zero.
    if (*format == EncryptionFormat::Compatible && TextHasZeroCharacter(*plain)) {
        secureWipe(*plain);
        std::fputs(kZeroCharacterRefused, stderr);
        return kExitUsage;
    }
    auto password = obtainPassword(*args, /*confirm=*/true);
    if (!password) {
        secureWipe(*plain);
        return kExitUsage;
    }
    std::string encrypted;
    if (*format == EncryptionFormat::Modern) {
        encrypted = encryptModernText(*plain, std::move(*password));  // the armor ends in a newline
    } else {
        CCipher cipher;
        encrypted = EncryptTextMessage(cipher, *plain, std::move(*password), options->passes);
        if (!encrypted.empty()) encrypted.push_back('\n');
    }
    secureWipe(*password);
    secureWipe(*plain);
    if (encrypted.empty()) return kExitIoError;  // a cipher failure, already reported
    if (!writeStandardOutput(encrypted)) {
        std::perror("Cannot write standard output");
        return kExitIoError;
    }
    return kExitOk;
}

int runDecryptText(const Args& argv) {
    auto args = Arguments::parse(argv, {kPasswordFileOption, kPasswordFdOption}, {kForceOption});
    if (!args || !args->positional().empty()) {
        std::fputs(kDecryptTextUsage, stderr);
        return kExitUsage;
    }
    int failure = kExitIoError;
    auto text = readStandardInput(kMaxEncryptedTextBytes,
                                  "Standard input holds more than %zu bytes, more than any encrypted text.\n"
                                  "Nothing was decrypted.\n",
                                  failure);
    if (!text) return failure;
    if (ModernTextInput modern = detectModernText(*text); modern.kind != ModernTextKind::Compatible)
        return decryptModernText(*args, std::move(modern));
    std::string normalised = NormaliseEncryptedText(*text);
    if (normalised.empty()) {
        std::fprintf(stderr, "Nothing to decrypt: standard input is empty.\n");
        return kExitUsage;
    }
    // Not an encrypted text: say so before asking for a password.
    if (!ParseEncryptedHeader(normalised)) {
        ShowMessage("Warning", "", kTextNotEncrypted);
        return kExitNotEncrypted;
    }
    auto password = obtainPassword(*args, /*confirm=*/false);
    if (!password) return kExitUsage;
    CCipher cipher;
    DecryptResult result = DecryptTextMessage(cipher, normalised, std::move(*password));
    switch (result.status) {
    case DecryptStatus::NotEncrypted:
        ShowMessage("Warning", "", kTextNotEncrypted);
        return kExitNotEncrypted;
    case DecryptStatus::WrongPassword:
        ShowMessage("Warning", "", kWrongPassword);
        return kExitWrongPassword;
    case DecryptStatus::Ok:
        break;
    }
    bool written = writeStandardOutput(result.plain);
    secureWipe(result.plain);
    if (!written) {
        std::perror("Cannot write standard output");
        return kExitIoError;
    }
    return kExitOk;
}

}  // namespace svk::cli
