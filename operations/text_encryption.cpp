#include "operations/text_encryption.h"

#include <utility>

#include "cipher/ccipher.h"
#include "cipher/encrypted_text.h"
#include "cipher/modern_armor.h"
#include "cipher/modern_container.h"
#include "cipher/secure_wipe.h"
#include "operations/text_password.h"

namespace svk {

namespace {

TextEncryption ended(TextStatus status, bool checkFlag) {
    TextEncryption result;
    result.outcome.status = status;
    result.checkFlag = checkFlag;
    return result;
}

}  // namespace

TextEncryption encryptText(std::string_view plain, const TextEncryptionSteps& steps) {
    if (plain.empty()) return ended(TextStatus::Empty, steps.checkFlag);
    const bool modern = steps.format == EncryptionFormat::Modern;
    // The modern format carries any bytes; the compatible one ends each decrypted block at its
    // first zero, so such a text is refused rather than cut.
    if (!modern && TextHasZeroCharacter(plain)) return ended(TextStatus::ZeroCharacter, steps.checkFlag);

    PasswordRequest request;
    request.mode = PasswordMode::Encryption;
    request.checkFlag = steps.checkFlag;
    request.modernFormat = modern;
    PasswordAnswer answer;
    const bool given = takeTextPassword(steps.settings, steps.askPassword, request, answer);
    WipedString password(std::move(answer.password));
    secureWipe(answer.password);  // a moved-from short string keeps its characters in place
    if (!given) return ended(TextStatus::Cancelled, steps.checkFlag);

    TextEncryption result;
    result.checkFlag = answer.checkFlag;
    if (modern) {
        // Sealed with the writer's parameters: the memory a failed key derivation asked for.
        ModernSealResult sealed;
        const bool ran = runTextWork(steps.runKeyWork, [&] {
            sealed = sealModernContainer(plain, std::move(password.get()));
        });
        if (!ran) sealed.status = ModernStatus::OutOfMemory;
        if (sealed.status != ModernStatus::Ok) {
            result.outcome = modernFailure(sealed.status, kModernWriterParameters.memoryKiB);
            return result;
        }
        result.encrypted = armorModernContainer(sealed.container);
        return result;
    }
    // The key lives in this cipher only; it is cleared when the cipher goes.
    CCipher cipher;
    result.encrypted = EncryptTextMessage(cipher, plain, std::move(password.get()), answer.passes);
    if (result.encrypted.empty()) result.outcome.status = TextStatus::CipherFailed;
    return result;
}

}  // namespace svk
