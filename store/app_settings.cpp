#include "store/app_settings.h"

#include "cipher/key_derivation.h"
#include "cipher/secure_wipe.h"
#include "cipher/sha256.h"
#include "platform/core/atomic_file.h"
#include "platform/core/files.h"
#include "platform/core/folders.h"
#include "store/settings_file.h"
#include "store/store_messages.h"
#include "store/unread_file.h"

namespace svk {

AppSettings::~AppSettings() {
    secureWipe(protectPasswordDigest);
    secureWipe(storeVerifier);
}

void AppSettings::setDataFolder(std::string folder) {
    dataFolder = std::move(folder);
    storePath = pathInFolder(dataFolder, kFormsFileName);
}

std::string AppSettings::settingsPath() const { return pathInFolder(dataFolder, kSettingsFileName); }

void AppSettings::applyDefaults() {
    static_cast<PersistedSettings&>(*this) = PersistedSettings{};
    passwordSource = 0;
}

bool AppSettings::loadSettings() {
    const std::string path = settingsPath();
    passesForOperation = 1;
    unreadSettingsPath_.clear();
    if (!pathExists(path)) {
        applyDefaults();
        settingsFileMissing = true;
        return false;
    }
    std::string bytes;
    if (int error = readWholeFile(path, bytes)) {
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
    case SettingsReadStatus::Complete:
        read.values.showStoredPasswords = false;  // the page starts with the passwords masked
        static_cast<PersistedSettings&>(*this) = std::move(read.values);
        return true;
    }
    applyDefaults();
    unreadSettingsPath_ = path;
    return false;
}

bool AppSettings::saveSettings() {
    const std::string path = settingsPath();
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
    std::string bytes = writeSettingsBytes(*this);
    int error = writeFileAtomically(path, bytes);
    secureWipe(bytes);
    if (error != 0) {
        reportStoreError(fileOpenErrorText(error));
        return false;
    }
    settingsFileMissing = false;
    return true;
}

void AppSettings::setProtectPassword(std::string_view password) {
    secureWipe(protectPasswordDigest);
    protectPasswordDigest = Sha256Hex(password);
}

bool AppSettings::checkProtectPassword(std::string_view password) const {
    return CheckPasswordDigest(password, protectPasswordDigest);
}

}  // namespace svk
