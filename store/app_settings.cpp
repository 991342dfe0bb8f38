#include "store/app_settings.h"

#include "cipher/key_derivation.h"
#include "cipher/secure_wipe.h"
#include "cipher/sha256.h"
#include "platform/core/atomic_file.h"
#include "platform/core/files.h"
#include "platform/core/folders.h"
#include "store/encryption_format.h"
#include "store/settings_file.h"
#include "store/startup_verifier.h"
#include "store/store_transaction.h"
#include "store/app_config.h"
#include "store/store_config.h"
#include "store/store_messages.h"
#include "store/unread_file.h"

namespace svk {

AppSettings::~AppSettings() {
    secureWipe(protectPasswordDigest);
    secureWipe(storeVerifier);
    secureWipe(protectVerifier);
    secureWipe(configVerifier_);
}

void AppSettings::setDataFolder(std::string folder) {
    dataFolder = std::move(folder);
    storePath = pathInFolder(dataFolder, kFormsFileName);
}

std::string AppSettings::settingsPath() const { return pathInFolder(dataFolder, kSettingsFileName); }

void AppSettings::applyDefaults() {
    static_cast<PersistedSettings&>(*this) = PersistedSettings{};
    secureWipe(protectVerifier);
    passwordSource = 0;
}

bool AppSettings::loadSettings() {
    settleInterruptedChanges();
    const std::string path = settingsPath();
    unreadSettingsPath_.clear();
    StoreConfig config;
    readStoreConfig(dataFolder, config);  // unreadable: the digest of settings.dat counts
    secureWipe(configVerifier_);
    configVerifier_ = config.startupVerifier;
    if (!pathExists(path)) {
        applyDefaults();
        settingsFileMissing = true;
        return false;
    }
    std::string bytes;
    if (int error = 0; !readWholeRegularFile(path, bytes, error)) {
        reportStoreError(fileOpenErrorText(error));
        applyDefaults();
        unreadSettingsPath_ = path;
        return false;
    }
    SettingsReadResult read = readSettingsBytes(bytes);
    secureWipe(bytes);
    switch (read.status) {
    case SettingsReadStatus::WrongHeader:
        reportStoreError(kWrongSettingsFile);
        break;
    case SettingsReadStatus::Damaged:
        reportStoreError(damagedSettingsText(read.problem));
        break;
    case SettingsReadStatus::Complete: {
        read.values.showStoredPasswords = false;  // the page starts with the passwords masked
        static_cast<PersistedSettings&>(*this) = std::move(read.values);
        secureWipe(protectVerifier);
        protectVerifier = std::move(config.startupVerifier);
        return true;
    }
    }
    applyDefaults();
    unreadSettingsPath_ = path;
    return false;
}

DataFolderLock::Outcome AppSettings::lockDataFolder(std::chrono::milliseconds wait, int& cause) {
    savesNeedFolderLock_ = true;
    return folderLock_.take(dataFolder, wait, cause);
}

bool AppSettings::maySaveDataFiles() {
    if (savesNeedFolderLock_ && !folderLock_.held()) {
        reportStoreError(notSavedWithoutLockText(dataFolder));
        return false;
    }
    // A change whose undo failed (a full disk) is undone before anything else is written over it.
    if (storeTransactionPending(dataFolder)) {
        settleInterruptedChanges();
        if (storeTransactionPending(dataFolder)) return false;  // reported
    }
    return true;
}

void AppSettings::settleInterruptedChanges() {
    if (dataFolder.empty() || !storeTransactionLeftovers(dataFolder)) return;
    DataFolderLock ownLock;
    if (!folderLock_.held()) {
        // Only a writer may settle: another process may be in the middle of its change.
        int cause = 0;
        if (savesNeedFolderLock_ || ownLock.take(dataFolder, std::chrono::milliseconds(0), cause) !=
                                        DataFolderLock::Outcome::Held)
            return;
    }
    StoreRecovery recovery = recoverStoreTransaction(dataFolder);
    if (recovery.undone) reportStoreWarning(kInterruptedChangeUndone);
    for (const std::string& problem : recovery.problems) reportStoreError(problem);
}

bool AppSettings::keepUnreadSettingsFile() {
    if (!unreadSettingsPath_.empty() && pathExists(unreadSettingsPath_)) {
        int error = 0;
        auto kept = keepUnreadFile(unreadSettingsPath_, error);
        if (!kept) {
            reportStoreError(couldNotKeepUnreadFileText(unreadSettingsPath_, error));
            return false;
        }
        reportStoreWarning(keptUnreadFileText(unreadSettingsPath_, *kept));
    }
    unreadSettingsPath_.clear();
    return true;
}

void AppSettings::changeCommitted() {
    settingsFileMissing = false;
    secureWipe(configVerifier_);
    configVerifier_ = protectVerifier;
}

bool AppSettings::saveSettings() {
    if (!maySaveDataFiles()) return false;
    const std::string path = settingsPath();
    // The configuration is written only when its start-up verifier changes; one that cannot be
    // read then stops the save before anything is written (its other lines would be lost).
    const bool verifierChanged = protectVerifier != configVerifier_;
    if (verifierChanged) {
        AppConfig probe;
        if (int error = probe.load(appConfigPath(dataFolder))) {
            reportStoreError("The settings were not saved: " + configNotReadText(dataFolder, error) +
                             " Nothing was written.");
            return false;
        }
    }
    if (!keepUnreadSettingsFile()) return false;
    // A verifier reaches the configuration before settings.dat loses the digest, and leaves it
    // only after settings.dat holds the digest again: the start-up password is never unset.
    if (verifierChanged && !protectVerifier.empty()) {
        if (int error = writeStartupVerifierConfig(dataFolder, protectVerifier)) {
            reportStoreError("The start-up password was not saved: " + configNotWrittenText(dataFolder, error));
            return false;
        }
    }
    std::string bytes = writeSettingsBytes(*this);
    int error = writeFileAtomically(path, bytes);
    secureWipe(bytes);
    if (error != 0) {
        reportStoreError(fileOpenErrorText(error));
        return false;
    }
    settingsFileMissing = false;
    if (verifierChanged && protectVerifier.empty()) {
        if (int error = writeStartupVerifierConfig(dataFolder, {})) {
            // The older verifier would still count at the next start.
            reportStoreError("The start-up password was not saved: " + configNotWrittenText(dataFolder, error));
            return false;
        }
    }
    secureWipe(configVerifier_);
    configVerifier_ = protectVerifier;
    return true;
}

void AppSettings::setProtectPassword(std::string_view password) {
    clearProtectPassword();
    if (chosenEncryptionFormat(dataFolder) == EncryptionFormat::Modern) {
        if (std::optional<std::string> verifier = makeStartupVerifier(password, verifierParameters)) {
            protectVerifier = std::move(*verifier);
            return;
        }
        // No random source or memory now: the compatible form keeps the program protected.
    }
    protectPasswordDigest = Sha256Hex(password);
}

bool AppSettings::checkProtectPassword(std::string_view password) const {
    if (!protectVerifier.empty()) return checkStartupVerifier(password, protectVerifier);
    return CheckPasswordDigest(password, protectPasswordDigest);
}

void AppSettings::clearProtectPassword() {
    secureWipe(protectPasswordDigest);
    secureWipe(protectVerifier);
}

void AppSettings::renewProtectPasswordForm(std::string_view password) {
    const bool modern = chosenEncryptionFormat(dataFolder) == EncryptionFormat::Modern;
    if (modern == !protectVerifier.empty()) return;
    setProtectPassword(password);
    saveSettings();  // a failure is reported; the form in force still holds the password
}

std::string AppSettings::protectPlaceholder() const {
    return protectVerifier.empty() ? protectPasswordDigest.substr(0, 8) : startupVerifierPlaceholder(protectVerifier);
}

}  // namespace svk
