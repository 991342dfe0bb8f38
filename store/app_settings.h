#pragma once
// The one shared data object of a run: the persisted settings (settings.dat), the run-time
// values the parts of the program exchange and the stored-password list.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "cipher/modern_header.h"
#include "store/data_folder_lock.h"
#include "store/persisted_settings.h"
#include "store/stored_password_list.h"

namespace svk {

inline constexpr char kSettingsFileName[] = "settings.dat";

class AppSettings : public PersistedSettings {
public:
    AppSettings() = default;
    AppSettings(const AppSettings&) = delete;
    AppSettings& operator=(const AppSettings&) = delete;
    ~AppSettings();

    // dataFolder := folder; storePath := forms.dat in it.
    void setDataFolder(std::string folder);
    std::string settingsPath() const;

    // Reads settings.dat from dataFolder. True when the whole layout was read; otherwise the
    // defaults are in force (missing file: silently, with settingsFileMissing on).
    bool loadSettings();
    // Writes settings.dat (atomically); a failure is reported and leaves the old file whole.
    bool saveSettings();
    // Every persisted field to its default; passwordSource := 0.
    void applyDefaults();
    // From now on every save of settings.dat and forms.dat needs the data folder's lock: takes it,
    // trying until `wait` has passed. While it is not held, saves are refused with a message, so
    // that another program's change is never saved over. The lock is held until this object ends.
    DataFolderLock::Outcome lockDataFolder(std::chrono::milliseconds wait, int& cause);
    // False, after a report, when saves need the lock and it is not held, or when a change of
    // the stored passwords that was cut short cannot be undone first (store/store_transaction.h).
    bool maySaveDataFiles();
    // Undoes a change of the stored passwords that was cut short and removes what such changes and
    // saves left behind, when this object may write the data folder (it holds the lock, or saves
    // need none and the lock can be had at once); problems are reported. Done by loadSettings.
    void settleInterruptedChanges();

    // The start-up password in the form of the chosen format of new encryptions: "Compatible"
    // protectPasswordDigest := Sha256Hex of it; "Modern" an Argon2id verifier in
    // Silvervaultkeeperstudio.conf (written with settings.dat) and an empty digest.
    void setProtectPassword(std::string_view password);
    // Against the verifier when there is one (it is the newer form), else against the digest.
    bool checkProtectPassword(std::string_view password) const;
    // No start-up password in either form.
    void clearProtectPassword();
    // After `password` passed checkProtectPassword: when it is kept in the form of the other
    // format, it is set again in the chosen one and settings.dat saved. Switching the format
    // cannot do this itself: it does not know the password.
    void renewProtectPasswordForm(std::string_view password);
    // 8 characters of the start-up password's digest or verifier, for the Settings page.
    std::string protectPlaceholder() const;

    // For a change of several data files at once (store/store_encryption.cpp): keeps an unread
    // settings.dat first (false, reported, when that fails) ...
    bool keepUnreadSettingsFile();
    // ... and after the change was committed: what the configuration now holds of the start-up
    // password, and that settings.dat exists.
    void changeCommitted();

    // Run-time values, never written to settings.dat.
    std::string dataFolder;
    std::string storePath;
    bool settingsFileMissing = false;
    std::int32_t passwordSource = 0;  // 0 stored passwords, 1 entered manually
    // The start-up password's Argon2id verifier (store/startup_verifier.h), or empty; kept in the
    // configuration file, read and written with settings.dat.
    std::string protectVerifier;
    // Its Argon2id parameters for a new verifier; tests lower them.
    ModernParameters verifierParameters = kModernWriterParameters;

    StoredPasswordList storedPasswords{*this};

private:
    DataFolderLock folderLock_;
    bool savesNeedFolderLock_ = false;
    // settings.dat existed at the last load but was not read; kept before the next save.
    std::string unreadSettingsPath_;
    // The start-up verifier as the configuration file holds it (as last read or written): the
    // file is written only when protectVerifier differs, so an unreadable configuration that
    // needs no change never stops a save of settings.dat.
    std::string configVerifier_;
};

}  // namespace svk
