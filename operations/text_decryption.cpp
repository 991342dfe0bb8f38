#include "operations/text_decryption.h"

#include <cstring>
#include <utility>

#include "cipher/ccipher.h"
#include "cipher/encrypted_text.h"
#include "cipher/modern_armor.h"
#include "cipher/modern_container.h"
#include "cipher/modern_key_cost.h"
#include "cipher/secure_wipe.h"
#include "operations/text_password.h"
#include "store/app_settings.h"

namespace svk {

namespace {

TextDecryption ended(TextStatus status) {
    TextDecryption result;
    result.outcome.status = status;
    return result;
}

// The password of one decryption, held until the scope ends; empty when the user gave up.
bool takePassword(const TextDecryptionSteps& steps, bool confirm, WipedString& password) {
    PasswordRequest request;
    request.mode = PasswordMode::Decryption;
    request.confirm = confirm;
    PasswordAnswer answer;
    const bool given = takeTextPassword(steps.settings, steps.askPassword, request, answer);
    password.get() = std::move(answer.password);
    secureWipe(answer.password);  // a moved-from short string keeps its characters in place
    return given;
}

TextDecryption decryptModern(const ModernTextInput& input, const TextDecryptionSteps& steps) {
    // What the data alone tells is said before a password is asked.
    const ModernStatus found =
        input.kind == ModernTextKind::Broken ? ModernStatus::Damaged : inspectModernContainer(input.container);
    if (found != ModernStatus::Ok) return {modernFailure(found, 0), {}};
    if (auto cost = modernKeyCostWarning(input.container, ModernSubject::Text);
        cost && !(steps.acceptKeyCost && steps.acceptKeyCost(*cost))) {
        TextDecryption refused = ended(TextStatus::KeyCostRefused);
        refused.outcome.keyCost = std::move(*cost);
        return refused;
    }
    // Asked once: a wrong password is detected.
    WipedString password;
    if (!takePassword(steps, /*confirm=*/false, password)) return ended(TextStatus::Cancelled);
    ModernOpenResult opened;
    const bool ran = runTextWork(steps.runKeyWork, [&] {
        opened = openModernContainer(input.container, std::move(password.get()));
    });
    if (!ran) opened.status = ModernStatus::OutOfMemory;
    if (opened.status != ModernStatus::Ok) {
        secureWipe(opened.plain);
        return {modernFailure(opened.status, opened.parameters.memoryKiB), {}};
    }
    TextDecryption result;
    result.plain = std::move(opened.plain);
    secureWipe(opened.plain);
    return result;
}

}  // namespace

void useCrLfLineBreaks(std::string& text) {
    // Most texts have no bare LF at all: counted with memchr, they are left as they are, uncopied.
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    std::size_t bare = 0;
    for (const char* p = begin; (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))) != nullptr; ++p)
        if (p == begin || p[-1] != '\r') ++bare;
    if (bare == 0) return;
    // Widened in place from the end: what is still to be read always lies below what is written.
    std::size_t from = text.size();
    text.resize(text.size() + bare);
    char* const d = text.data();
    std::size_t to = text.size();
    while (bare > 0) {
        const char c = d[--from];
        d[--to] = c;
        if (c == '\n' && (from == 0 || d[from - 1] != '\r')) {
            d[--to] = '\r';
            --bare;
        }
    }
}

TextDecryption decryptText(std::string& text, const TextDecryptionSteps& steps) {
    // The format is told by the data, whatever new encryptions use.
    if (const ModernTextInput modern = detectModernText(text); modern.kind != ModernTextKind::Compatible)
        return decryptModern(modern, steps);
    NormaliseEncryptedTextInPlace(text);
    if (text.empty()) return ended(TextStatus::Empty);
    // Not an encrypted text: said before a password is asked.
    const std::optional<EncryptedHeader> header = ParseEncryptedHeader(text);
    if (!header) return ended(TextStatus::NotEncrypted);
    // A check value verifies the password; without one only the filler tells a typing error, so
    // the settings may ask for the password twice.
    const bool confirm = header->checkValue.empty() && steps.settings != nullptr && steps.settings->confirmOnDecrypt;
    WipedString password;
    if (!takePassword(steps, confirm, password)) return ended(TextStatus::Cancelled);
    // The key lives in this cipher only; it is cleared when the cipher goes. The header read
    // above is opened as it is: a text of many megabytes is neither normalised nor read twice.
    CCipher cipher;
    if (!OpenEncryptedHeader(cipher, *header, std::move(password.get()))) return ended(TextStatus::WrongPassword);
    DecryptResult decrypted = DecryptTextBody(cipher, *header, text);
    switch (decrypted.status) {
        case DecryptStatus::Ok:
            break;
        case DecryptStatus::NotEncrypted:
            return ended(TextStatus::NotEncrypted);
        case DecryptStatus::WrongPassword:
            // A filler that is not blanks means a wrong password, as a failed check value.
            return ended(TextStatus::WrongPassword);
    }
    TextDecryption result;
    result.plain = std::move(decrypted.plain);
    secureWipe(decrypted.plain);
    return result;
}

}  // namespace svk
