#pragma once
// The one shared data object of a run: the persisted settings (settings.dat), the run-time
// values the parts of the program exchange, the stored-password list, the cipher object and the
// parameters of the running file job.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "cipher/ccipher.h"
#include "jobs/file_job.h"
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
    // False, after a report, when saves need the lock and it is not held.
    bool maySaveDataFiles() const;

    // protectPasswordDigest := Sha256Hex of the password.
    void setProtectPassword(std::string_view password);
    bool checkProtectPassword(std::string_view password) const;

    // Run-time values, never written to settings.dat.
    std::string dataFolder;
    std::string storePath;
    bool settingsFileMissing = false;
    std::int32_t passesForOperation = 1;
    std::int32_t passwordSource = 0;  // 0 stored passwords, 1 entered manually
    std::int32_t unlockPurpose = 0;   // 0 the start-up password, 1 the store password

    StoredPasswordList storedPasswords{*this};
    CCipher cipher;
    FileJob fileJob;

private:
    DataFolderLock folderLock_;
    bool savesNeedFolderLock_ = false;
    // settings.dat existed at the last load but was not read; kept before the next save.
    std::string unreadSettingsPath_;
};

}  // namespace svk
