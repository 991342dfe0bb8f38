#include "store/store_encryption.h"

#include <optional>

#include "cipher/modern_messages.h"
#include "cipher/secure_wipe.h"
#include "cipher/sha256.h"
#include "platform/core/files.h"
#include "platform/core/random.h"
#include "store/app_settings.h"
#include "store/storable_entry.h"
#include "store/store_config.h"
#include "store/store_keys.h"
#include "store/store_messages.h"
#include "store/unread_file.h"

namespace svk {

namespace {

// Everything a switch changes in memory, so that a failed one can put it back.
struct StoreSetup {
    bool encryptStoredPasswords = false;
    std::string salt1, salt2, salt3, verifier;
    std::uint32_t seed1 = 0, seed2 = 0, seed3 = 0;
    int mode = kStorePlain;
    bool locked = false;
    std::string key, iv;
    std::unique_ptr<ModernStoreKey> modernKey;
    ModernStoreRecord record;
    std::string password;

    void wipe() {
        for (std::string* s : {&salt1, &salt2, &salt3, &verifier, &key, &iv, &password}) secureWipe(*s);
        modernKey.reset();
    }
};

// Takes the state out of the run (the run keeps copies of the settings' fields).
StoreSetup takeSetup(AppSettings& s) {
    StoredPasswordList& list = s.storedPasswords;
    StoreSetup setup;
    setup.encryptStoredPasswords = s.encryptStoredPasswords;
    setup.salt1 = s.storeSalt1;
    setup.salt2 = s.storeSalt2;
    setup.salt3 = s.storeSalt3;
    setup.verifier = s.storeVerifier;
    setup.seed1 = s.storeSeed1;
    setup.seed2 = s.storeSeed2;
    setup.seed3 = s.storeSeed3;
    setup.mode = list.storeMode;
    setup.locked = list.storeLocked;
    setup.key = list.storeKey;
    setup.iv = list.storeIv;
    setup.modernKey = std::move(list.modernKey);
    setup.record = list.modernRecord;
    setup.password = list.storePassword;
    return setup;
}

void applySetup(AppSettings& s, StoreSetup& setup) {
    s.encryptStoredPasswords = setup.encryptStoredPasswords;
    for (std::string* field : {&s.storeSalt1, &s.storeSalt2, &s.storeSalt3, &s.storeVerifier}) secureWipe(*field);
    s.storeSalt1 = setup.salt1;
    s.storeSalt2 = setup.salt2;
    s.storeSalt3 = setup.salt3;
    s.storeVerifier = setup.verifier;
    s.storeSeed1 = setup.seed1;
    s.storeSeed2 = setup.seed2;
    s.storeSeed3 = setup.seed3;
    StoredPasswordList& list = s.storedPasswords;
    list.storeMode = setup.mode;
    list.storeLocked = setup.locked;
    for (std::string* field : {&list.storeKey, &list.storeIv, &list.storePassword}) secureWipe(*field);
    list.storeKey = setup.key;
    list.storeIv = setup.iv;
    list.modernKey = std::move(setup.modernKey);
    list.modernRecord = setup.record;
    list.storePassword = setup.password;
    setup.wipe();
}

// The compatible fields of settings.dat while forms.svk is in use: an encrypted store that no
// password opens, so another installation neither misreads nor writes the list (docs/).
void clearCompatibleFields(StoreSetup& setup) {
    setup.encryptStoredPasswords = true;
    for (std::string* s : {&setup.salt1, &setup.salt2, &setup.salt3, &setup.verifier, &setup.key, &setup.iv})
        secureWipe(*s);
    setup.seed1 = setup.seed2 = setup.seed3 = 0;
}

void removeQuietly(const std::string& path) {
    int ignored = 0;
    if (fileExists(path)) removeFile(path, ignored);
}

// A file this switch no longer uses. One that was not read whole at this start is kept.
void giveUp(StoredPasswordList& list, const std::string& path) {
    if (list.fileUnread()) return;  // keepIfUnread keeps it at the next save over it
    int error = 0;
    if (fileExists(path) && !removeFile(path, error))
        reportStoreWarning("\"" + path + "\" is no longer used but could not be removed (error " +
                           std::to_string(error) + "). Remove it by hand: it holds the stored passwords.");
}

std::string formsPath(const AppSettings& s) { return s.storePath; }

// The last step away from forms.svk: the configuration no longer names it, then it goes. A failure
// puts the run and settings.dat back and removes the copy just written at `written`.
bool leaveModernStore(AppSettings& s, StoreSetup& previous, const std::string& written) {
    StoredPasswordList& list = s.storedPasswords;
    if (int error = writeStoredPasswordsConfig(s.dataFolder, std::nullopt)) {
        reportStoreError("The stored passwords were not switched: " + configNotWrittenText(s.dataFolder, error));
        applySetup(s, previous);
        s.saveSettings();
        removeQuietly(written);
        return false;
    }
    list.modernRecord = {};
    giveUp(list, list.modernFormsPath());
    return true;
}

bool toModern(AppSettings& s, std::string password) {
    StoredPasswordList& list = s.storedPasswords;
    const StoreVariant from = storeVariantOf(list);
    WipedString kept(password);
    std::unique_ptr<ModernStoreKey> key;
    const ModernStatus derived = newModernStoreKey(std::move(password), list.modernParameters, key);
    if (derived != ModernStatus::Ok) {
        reportModernFailure(derived, ModernSubject::File);
        return false;
    }
    StoreSetup previous = takeSetup(s);
    StoreSetup next;
    next.mode = kStoreModern;
    next.modernKey = std::move(key);
    next.record = recordOfModernStoreKey(*next.modernKey);
    next.password = kept.get();
    clearCompatibleFields(next);
    const std::string svk = list.modernFormsPath();
    // A forms.svk that is not in use here (an interrupted switch, a lost configuration) is kept.
    if (from != StoreVariant::Modern && fileExists(svk)) {
        int error = 0;
        auto backup = keepUnreadFile(svk, error);
        if (!backup) {
            reportStoreError(couldNotKeepUnreadFileText(svk, error));
            applySetup(s, previous);
            return false;
        }
    }
    applySetup(s, next);
    // 1. forms.svk, complete.
    if (!list.saveStoredPasswordsModern()) {
        applySetup(s, previous);
        return false;
    }
    // 2. The configuration names it: from here on forms.svk is the list.
    if (int error = writeStoredPasswordsConfig(s.dataFolder, list.modernRecord)) {
        reportStoreError("The stored passwords were not switched: " + configNotWrittenText(s.dataFolder, error));
        applySetup(s, previous);
        if (from == StoreVariant::Modern)
            list.saveStoredPasswordsModern();  // with the key the configuration still records
        else
            removeQuietly(svk);
        return false;
    }
    previous.wipe();
    // 3. settings.dat without the compatible store, 4. the old file gone. Failures here are
    // reported; the switch has happened.
    s.saveSettings();
    if (from != StoreVariant::Modern) giveUp(list, formsPath(s));
    return true;
}

bool toCompatible(AppSettings& s, std::string password) {
    StoredPasswordList& list = s.storedPasswords;
    const StoreVariant from = storeVariantOf(list);
    StoreSetup next;
    std::optional<std::string> salts[3] = {makeStoreSalt(), makeStoreSalt(), makeStoreSalt()};
    std::optional<std::uint32_t> seeds[3] = {makeStoreSeed(), makeStoreSeed(), makeStoreSeed()};
    if (!salts[0] || !salts[1] || !salts[2] || !seeds[0] || !seeds[1] || !seeds[2]) {
        secureWipe(password);
        reportStoreError("Stored passwords cannot be encrypted: the system's random source is not available.");
        return false;
    }
    next.salt1 = std::move(*salts[0]);
    next.salt2 = std::move(*salts[1]);
    next.salt3 = std::move(*salts[2]);
    next.seed1 = *seeds[0];
    next.seed2 = *seeds[1];
    next.seed3 = *seeds[2];
    next.encryptStoredPasswords = true;
    next.mode = kStoreEncrypted;
    std::string digest = Sha256Hex(password);
    next.verifier = deriveStoreText(digest, next.salt1, next.seed1);
    next.key = deriveStoreText(digest, next.salt2, next.seed2);
    next.iv = deriveStoreText(digest, next.salt3, next.seed3);
    secureWipe(digest);
    next.password = std::move(password);
    secureWipe(password);

    StoreSetup previous = takeSetup(s);
    applySetup(s, next);
    // A new password: forms.dat has no header that tells its key, so the new list is made complete
    // beside it first (see saveStoredPasswordsPending).
    const bool rekey = from == StoreVariant::Compatible;
    if (rekey && !list.saveStoredPasswordsPending()) {
        applySetup(s, previous);
        return false;
    }
    // 1. settings.dat holds the salts before a file encrypted with them is forms.dat.
    if (!s.saveSettings()) {
        applySetup(s, previous);
        if (rekey) removeQuietly(list.pendingFormsPath());
        return false;
    }
    // 2. forms.dat, complete. With a new password settings.dat names it already: should the rename
    // fail, readers take forms.dat.pending, and the next save writes forms.dat.
    if (rekey) {
        if (!list.commitPendingForms()) list.saveStoredPasswordsEncrypted();
        previous.wipe();
        return true;
    }
    if (!list.saveStoredPasswordsEncrypted()) {
        applySetup(s, previous);
        s.saveSettings();  // settings.dat describes the files again
        return false;
    }
    // 3. From forms.svk: the configuration no longer names it.
    if (from == StoreVariant::Modern && !leaveModernStore(s, previous, formsPath(s))) return false;
    previous.wipe();
    return true;
}

bool toPlain(AppSettings& s) {
    StoredPasswordList& list = s.storedPasswords;
    const StoreVariant from = storeVariantOf(list);
    StoreSetup previous = takeSetup(s);
    // A copy of the run's state to change (the password and keys are forgotten once plain).
    StoreSetup next;
    next.salt1 = previous.salt1;
    next.salt2 = previous.salt2;
    next.salt3 = previous.salt3;
    next.verifier = previous.verifier;
    next.seed1 = previous.seed1;
    next.seed2 = previous.seed2;
    next.seed3 = previous.seed3;
    next.encryptStoredPasswords = false;
    next.mode = kStorePlain;
    applySetup(s, next);
    // 1. forms.dat, plain and complete.
    if (!list.saveStoredPasswords(s.storePath)) {
        applySetup(s, previous);
        return false;
    }
    // 2. settings.dat says plain.
    if (!s.saveSettings()) {
        applySetup(s, previous);
        if (from == StoreVariant::Compatible)
            list.saveStoredPasswordsEncrypted();  // as settings.dat still describes it
        else
            removeQuietly(formsPath(s));  // a plain copy nobody reads
        return false;
    }
    // 3. From forms.svk: the configuration no longer names it.
    if (from == StoreVariant::Modern && !leaveModernStore(s, previous, formsPath(s))) return false;
    previous.wipe();
    return true;
}

}  // namespace

StoreVariant storeVariantOf(const StoredPasswordList& list) {
    if (list.storeMode == kStoreModern) return StoreVariant::Modern;
    return list.storeMode == kStoreEncrypted ? StoreVariant::Compatible : StoreVariant::Plain;
}

StoreVariant encryptedStoreVariant(EncryptionFormat format) {
    return format == EncryptionFormat::Modern ? StoreVariant::Modern : StoreVariant::Compatible;
}

std::optional<std::string> makeStoreSalt() {
    static constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::string salt;
    while (salt.size() < 16) {
        const std::optional<std::uint32_t> letter = randomBelow(sizeof kAlphabet - 1);
        if (!letter) return std::nullopt;
        salt.push_back(kAlphabet[*letter]);
    }
    return salt;
}

std::optional<std::uint32_t> makeStoreSeed() { return randomBelow(32768); }

bool switchStoreVariant(AppSettings& settings, StoreVariant target, std::string password) {
    StoredPasswordList& list = settings.storedPasswords;
    if (list.encrypted() && list.storeLocked) {
        secureWipe(password);
        reportStoreWarning(kUnlockStoreFirst);
        return false;
    }
    if (target == StoreVariant::Plain) {
        secureWipe(password);
        return storeVariantOf(list) == StoreVariant::Plain || toPlain(settings);
    }
    if (password.empty()) password = list.storePassword;
    if (password.empty()) {
        reportStoreWarning(kUnlockStoreFirst);
        return false;
    }
    // Before anything changes: a list the new variant would not give back unchanged.
    const int mode = target == StoreVariant::Modern ? kStoreModern : kStoreEncrypted;
    if (auto refusal = refuseFormsSave(list.entries(), mode, list.formsSizeLimit)) {
        secureWipe(password);
        reportStoreError(*refusal);
        return false;
    }
    return target == StoreVariant::Modern ? toModern(settings, std::move(password))
                                          : toCompatible(settings, std::move(password));
}

bool enableStoreEncryption(AppSettings& settings, std::string password) {
    return switchStoreVariant(settings, encryptedStoreVariant(chosenEncryptionFormat(settings.dataFolder)),
                              std::move(password));
}

bool disableStoreEncryption(AppSettings& settings) {
    return switchStoreVariant(settings, StoreVariant::Plain, {});
}

bool followEncryptionFormat(AppSettings& settings) {
    const StoredPasswordList& list = settings.storedPasswords;
    if (!list.encrypted() || list.storeLocked) return true;
    const StoreVariant wanted = encryptedStoreVariant(chosenEncryptionFormat(settings.dataFolder));
    if (storeVariantOf(list) == wanted) return true;
    return switchStoreVariant(settings, wanted, {});
}

}  // namespace svk
