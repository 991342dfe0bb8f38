#include "store/store_encryption.h"

#include <stdexcept>

#include "cipher/secure_wipe.h"
#include "cipher/sha256.h"
#include "platform/core/random.h"
#include "store/app_settings.h"
#include "store/storable_entry.h"
#include "store/store_keys.h"
#include "store/store_messages.h"

namespace svk {

namespace {

struct StoreSetup {
    bool encryptStoredPasswords;
    std::string salt1, salt2, salt3, verifier;
    std::uint32_t seed1, seed2, seed3;
    int mode;
    bool locked;
    std::string key, iv;
};

StoreSetup currentSetup(const AppSettings& s) {
    const StoredPasswordList& list = s.storedPasswords;
    return {s.encryptStoredPasswords, s.storeSalt1, s.storeSalt2, s.storeSalt3, s.storeVerifier, s.storeSeed1,
            s.storeSeed2, s.storeSeed3, list.storeMode, list.storeLocked, list.storeKey, list.storeIv};
}

void applySetup(AppSettings& s, StoreSetup setup) {
    s.encryptStoredPasswords = setup.encryptStoredPasswords;
    s.storeSalt1 = std::move(setup.salt1);
    s.storeSalt2 = std::move(setup.salt2);
    s.storeSalt3 = std::move(setup.salt3);
    s.storeVerifier = std::move(setup.verifier);
    s.storeSeed1 = setup.seed1;
    s.storeSeed2 = setup.seed2;
    s.storeSeed3 = setup.seed3;
    StoredPasswordList& list = s.storedPasswords;
    list.storeMode = setup.mode;
    list.storeLocked = setup.locked;
    secureWipe(list.storeKey);
    secureWipe(list.storeIv);
    list.storeKey = std::move(setup.key);
    list.storeIv = std::move(setup.iv);
}

}  // namespace

std::string makeStoreSalt() {
    static constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::string salt;
    while (salt.size() < 16) salt.push_back(kAlphabet[randomBelow(sizeof kAlphabet - 1)]);
    return salt;
}

std::uint32_t makeStoreSeed() { return randomBelow(32768); }

bool enableStoreEncryption(AppSettings& settings, std::string password) {
    StoredPasswordList& list = settings.storedPasswords;
    if (list.storeMode == kStoreEncrypted && list.storeLocked) {
        secureWipe(password);
        reportStoreWarning(kUnlockStoreFirst);
        return false;
    }
    // Before settings.dat changes: a list the encrypted variant would not give back unchanged.
    if (auto refusal = refuseFormsSave(list.entries(), kStoreEncrypted, list.formsSizeLimit)) {
        secureWipe(password);
        reportStoreError(*refusal);
        return false;
    }
    StoreSetup previous = currentSetup(settings);
    StoreSetup next;
    try {
        next = {true, makeStoreSalt(), makeStoreSalt(), makeStoreSalt(), {}, makeStoreSeed(), makeStoreSeed(),
                makeStoreSeed(), kStoreEncrypted, false, {}, {}};
    } catch (const std::runtime_error& e) {
        secureWipe(password);
        reportStoreError(std::string("Stored passwords cannot be encrypted: ") + e.what() + ".");
        return false;
    }
    std::string digest = Sha256Hex(password);
    secureWipe(password);
    next.verifier = deriveStoreText(digest, next.salt1, next.seed1);
    next.key = deriveStoreText(digest, next.salt2, next.seed2);
    next.iv = deriveStoreText(digest, next.salt3, next.seed3);
    secureWipe(digest);
    applySetup(settings, std::move(next));

    if (!settings.saveSettings()) {  // nothing on disk has changed
        applySetup(settings, std::move(previous));
        return false;
    }
    if (!list.saveStoredPasswordsEncrypted()) {
        // forms.dat is as it was: settings.dat must describe it again.
        applySetup(settings, std::move(previous));
        settings.saveSettings();
        return false;
    }
    secureWipe(previous.key);
    secureWipe(previous.iv);
    return true;
}

bool disableStoreEncryption(AppSettings& settings) {
    StoredPasswordList& list = settings.storedPasswords;
    if (list.storeMode == kStoreEncrypted && list.storeLocked) {
        reportStoreWarning(kUnlockStoreFirst);
        return false;
    }
    const int previousMode = list.storeMode;
    list.storeMode = kStorePlain;
    if (!list.saveStoredPasswords(settings.storePath)) {
        list.storeMode = previousMode;
        return false;
    }
    const bool previousFlag = settings.encryptStoredPasswords;
    settings.encryptStoredPasswords = false;
    if (settings.saveSettings()) {
        secureWipe(list.storeKey);
        secureWipe(list.storeIv);
        return true;
    }
    // settings.dat still says encrypted: forms.dat must be encrypted again to match it.
    settings.encryptStoredPasswords = previousFlag;
    list.storeMode = previousMode;
    if (previousMode == kStoreEncrypted) list.saveStoredPasswordsEncrypted();
    return false;
}

}  // namespace svk
