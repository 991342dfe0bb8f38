/*
 * Switches the stored-password list between the plain and compatible-encrypted forms.dat and the
 * modern forms.svk. Each switch builds a StoreSetup for the target variant and applies it to the
 * running AppSettings and list. It then commits the new forms file, settings.dat and the
 * configuration together through a StoreTransaction. If that fails, the setup taken beforehand is
 * applied again, so the run is back as it was. switchStoreVariant is the entry point: it refuses a
 * locked store, checks that the list survives the target variant, and hands over to toPlain,
 * toCompatible or toModern.
 */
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
#include "store/settings_file.h"
#include "store/store_messages.h"
#include "store/store_transaction.h"
#include "store/app_config.h"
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
    // The modern key is moved between the run and a setup, never copied, so only one of them holds
    // it at a time.
    std::unique_ptr<ModernStoreKey> modernKey;
    ModernStoreRecord record;
    std::string password;

    // Called on whichever setup is no longer needed, so that its copies of the salts, keys and
    // password do not stay in memory.
    void wipe() {
        for (std::string* s : {&salt1, &salt2, &salt3, &verifier, &key, &iv, &password}) secureWipe(*s);
        modernKey.reset();
    }
};

// Takes the state out of the run (the run keeps copies of the settings' fields).
StoreSetup takeSetup(AppSettings& s) {
    // The settings' fields are copied, but the modern key is moved out of the list. Until
    // applySetup gives a key back, the list holds none.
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
    // The current contents are wiped before they are overwritten, so the old secret text is
    // cleared and not just replaced.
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
    // The run now holds copies of every field, so the setup's own copies are wiped; its modern key
    // has already been moved into the list.
    setup.wipe();
}

// The compatible fields of settings.dat while forms.svk is in use: an encrypted store that no
// password opens, so another installation neither misreads nor writes the list (docs/).
void clearCompatibleFields(StoreSetup& setup) {
    // The flag is on while the salts are empty and the seeds zero.
    setup.encryptStoredPasswords = true;
    for (std::string* s : {&setup.salt1, &setup.salt2, &setup.salt3, &setup.verifier, &setup.key, &setup.iv})
        secureWipe(*s);
    setup.seed1 = setup.seed2 = setup.seed3 = 0;
}

// Every variant other than Modern and Compatible maps to plain.
int modeOf(StoreVariant variant) {
    switch (variant) {
    case StoreVariant::Modern:
        return kStoreModern;
    case StoreVariant::Compatible:
        return kStoreEncrypted;
    default:
        return kStorePlain;
    }
}

void reportNotSwitched(const std::string& why) { reportStoreError("The stored passwords were not switched: " + why); }

// Writes the state the run now holds (the list in `to`, settings.dat, the configuration) as one
// transaction (store/store_transaction.h) and gives up the files of `from`. Everything that
// cannot be read or made stops it before a file is written. False after a report; the caller then
// puts the run back.
bool commitSwitch(AppSettings& s, StoreVariant from, StoreVariant to) {
    StoredPasswordList& list = s.storedPasswords;
    // When the data files may not be saved, the switch stops before anything is loaded or written.
    if (!s.maySaveDataFiles()) return false;
    // The configuration keeps lines of other programs: one that cannot be read is not written over.
    const std::string configPath = appConfigPath(s.dataFolder);
    AppConfig config;
    if (int error = config.load(configPath)) {
        reportNotSwitched(configNotReadText(s.dataFolder, error) + " Nothing was written.");
        return false;
    }
    const std::string configBefore = config.text();
    // forms.svk counts on from the generation it replaces, so that a copy of it is told older.
    if (to == StoreVariant::Modern) list.modernRecord.generation = list.modernGeneration + 1;

    if (to == StoreVariant::Modern) {
        config.set(kStoredPasswordsKeyRecordKey, modernRecordText(list.modernRecord));
        config.set(kStoredPasswordsKey, kStoredPasswordsModern);
    } else {
        config.remove(kStoredPasswordsKey);
        config.remove(kStoredPasswordsKeyRecordKey);
    }
    // The start-up verifier is written along with every switch, so the configuration matches the
    // run whatever it held before.
    if (s.protectVerifier.empty())
        config.remove(kStartupPasswordKey);
    else
        config.set(kStartupPasswordKey, s.protectVerifier);

    std::optional<std::string> forms = list.formsFileBytes(modeOf(to));
    if (!forms) return false;  // reported
    const std::string formsName = to == StoreVariant::Modern ? kModernFormsFileName : kFormsFileName;
    // Files present but not read at this start (or a forms.svk not in use) are kept aside first.
    if (!list.unreadPath().empty() && !list.keepIfUnread(list.unreadPath())) return false;
    if (!s.keepUnreadSettingsFile()) return false;
    const std::string svk = list.modernFormsPath();
    // A forms.svk that exists when switching into the modern variant from another one is not the
    // file in use. It is kept aside before the transaction writes over it.
    if (from != StoreVariant::Modern && to == StoreVariant::Modern && fileExists(svk)) {
        int error = 0;
        auto kept = keepUnreadFile(svk, error);
        if (!kept) {
            reportStoreError(couldNotKeepUnreadFileText(svk, error));
            return false;
        }
    }

    StoreTransaction change(s.dataFolder);
    change.replace(formsName, std::move(*forms));
    change.replace(kSettingsFileName, writeSettingsBytes(s));
    // The configuration is written only when the edits above changed its text.
    if (config.text() != configBefore) change.replace(kAppConfigFileName, config.text());
    // The files of the old state go with the change.
    change.remove(std::string(kFormsFileName) + ".pending");
    if (to == StoreVariant::Modern) change.remove(kFormsFileName);
    else if (from == StoreVariant::Modern) change.remove(kModernFormsFileName);
    StoreTransaction::Outcome outcome = change.commit();
    if (!outcome.committed) {
        reportNotSwitched(outcome.problem + (outcome.undoPending
                                                 ? ". The files could not be put back yet; that is done before "
                                                   "anything else is saved, or at the next start."
                                                 : ". The files are as they were."));
        return false;
    }
    // The run is marked as saved only after the commit, so a failed commit leaves it unsaved.
    s.changeCommitted();
    if (to == StoreVariant::Modern) list.modernGeneration = list.modernRecord.generation;
    // Leftovers do not undo the switch; they are reported as warnings, and the switch still
    // returns true.
    for (const std::string& left : outcome.leftovers)
        reportStoreWarning("\"" + left + "\" holds the stored passwords as they were before the switch and could "
                           "not be removed. Remove it by hand.");
    return true;
}

bool toModern(AppSettings& s, std::string password) {
    StoredPasswordList& list = s.storedPasswords;
    const StoreVariant from = storeVariantOf(list);
    // The password is copied before it is moved into the key derivation, because the new setup
    // also needs it as the store password.
    WipedString kept(password);
    std::unique_ptr<ModernStoreKey> key;
    // The key is derived before takeSetup, so a failed derivation returns with the run untouched.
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
    // The compatible fields are cleared after the modern key is in place, so settings.dat
    // describes an encrypted forms.dat that no password opens.
    clearCompatibleFields(next);
    applySetup(s, next);
    if (!commitSwitch(s, from, StoreVariant::Modern)) {
        // On failure the previous setup, with its modern key, is applied again, and the new one is
        // wiped by applySetup.
        applySetup(s, previous);
        return false;
    }
    previous.wipe();
    return true;
}

bool toCompatible(AppSettings& s, std::string password) {
    StoredPasswordList& list = s.storedPasswords;
    const StoreVariant from = storeVariantOf(list);
    StoreSetup next;
    // All three salts and all three seeds must be drawn, or nothing changes.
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
    // The password's SHA-256 digest is derived with each salt and seed pair: the first gives the
    // verifier, the second the key, the third the initialisation vector. The digest is wiped right
    // after.
    std::string digest = Sha256Hex(password);
    next.verifier = deriveStoreText(digest, next.salt1, next.seed1);
    next.key = deriveStoreText(digest, next.salt2, next.seed2);
    next.iv = deriveStoreText(digest, next.salt3, next.seed3);
    secureWipe(digest);
    next.password = std::move(password);
    secureWipe(password);

    StoreSetup previous = takeSetup(s);
    applySetup(s, next);
    if (!commitSwitch(s, from, StoreVariant::Compatible)) {
        applySetup(s, previous);
        return false;
    }
    list.modernRecord = {};
    previous.wipe();
    return true;
}

// The salts, seeds and verifier are carried over so that settings.dat still holds them while the
// flag is off. The key, initialisation vector, password and modern key are left empty in the new
// setup.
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
    if (!commitSwitch(s, from, StoreVariant::Plain)) {
        applySetup(s, previous);
        return false;
    }
    list.modernRecord = {};
    previous.wipe();
    return true;
}

}  // namespace

// Any mode other than modern or encrypted reads as plain.
StoreVariant storeVariantOf(const StoredPasswordList& list) {
    if (list.storeMode == kStoreModern) return StoreVariant::Modern;
    return list.storeMode == kStoreEncrypted ? StoreVariant::Compatible : StoreVariant::Plain;
}

StoreVariant encryptedStoreVariant(EncryptionFormat format) {
    return format == EncryptionFormat::Modern ? StoreVariant::Modern : StoreVariant::Compatible;
}

std::optional<std::string> makeStoreSalt() {
    // The alphabet has 62 characters; sizeof minus 1 leaves out the terminating zero. Each of the
    // 16 characters is drawn with randomBelow(62).
    static constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::string salt;
    while (salt.size() < 16) {
        const std::optional<std::uint32_t> letter = randomBelow(sizeof kAlphabet - 1);
        if (!letter) return std::nullopt;
        salt.push_back(kAlphabet[*letter]);
    }
    return salt;
}

// Gives a seed from 0 to 32767.
std::optional<std::uint32_t> makeStoreSeed() { return randomBelow(32768); }

bool switchStoreVariant(AppSettings& settings, StoreVariant target, std::string password) {
    StoredPasswordList& list = settings.storedPasswords;
    // An encrypted list that is still locked is refused before anything changes, and the password
    // is wiped.
    if (list.encrypted() && list.storeLocked) {
        secureWipe(password);
        reportStoreWarning(kUnlockStoreFirst);
        return false;
    }
    // Before anything changes: a list the new variant would not give back unchanged, or whose
    // file would be larger than what is read back.
    if (target != storeVariantOf(list) || !password.empty()) {
        if (auto refusal = refuseFormsSave(list.entries(), modeOf(target), list.formsSizeLimit)) {
            secureWipe(password);
            reportStoreError(*refusal);
            return false;
        }
    }
    if (target == StoreVariant::Plain) {
        secureWipe(password);
        // A list that is already plain returns true without writing anything.
        return storeVariantOf(list) == StoreVariant::Plain || toPlain(settings);
    }
    // An empty password falls back to the run's store password. When that is empty too, the user
    // is asked to unlock the store first.
    if (password.empty()) password = list.storePassword;
    if (password.empty()) {
        reportStoreWarning(kUnlockStoreFirst);
        return false;
    }
    return target == StoreVariant::Modern ? toModern(settings, std::move(password))
                                          : toCompatible(settings, std::move(password));
}

bool enableStoreEncryption(AppSettings& settings, std::string password) {
    // The target is the variant of the encryption format chosen for the data folder: modern gives
    // forms.svk, anything else gives the compatible variant.
    return switchStoreVariant(settings, encryptedStoreVariant(chosenEncryptionFormat(settings.dataFolder)),
                              std::move(password));
}

bool disableStoreEncryption(AppSettings& settings) {
    // An empty password is passed because the plain variant needs none.
    return switchStoreVariant(settings, StoreVariant::Plain, {});
}

// A plain list never differs, whatever format is chosen.
bool storeVariantDiffersFromFormat(const AppSettings& settings) {
    const StoredPasswordList& list = settings.storedPasswords;
    if (!list.encrypted()) return false;
    return storeVariantOf(list) != encryptedStoreVariant(chosenEncryptionFormat(settings.dataFolder));
}

bool followEncryptionFormat(AppSettings& settings) {
    const StoredPasswordList& list = settings.storedPasswords;
    // Returns true with nothing to do when the list is plain or still locked, or when it already
    // matches the chosen format.
    if (!list.encrypted() || list.storeLocked) return true;
    const StoreVariant wanted = encryptedStoreVariant(chosenEncryptionFormat(settings.dataFolder));
    if (storeVariantOf(list) == wanted) return true;
    // The switch re-encrypts with the run's store password, since no new one is given.
    return switchStoreVariant(settings, wanted, {});
}

}  // namespace svk
