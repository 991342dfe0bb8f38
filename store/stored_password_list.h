#pragma once
// The stored passwords: the ordered list, its default entries, and forms.dat in its two
// variants (plain, or encrypted with key material derived from a separate store password).
#include <cstdint>
#include <string>
#include <vector>

#include "store/storable_entry.h"
#include "store/stored_password.h"

namespace svk {

class AppSettings;

// storeMode values.
inline constexpr int kStorePlain = -1;
inline constexpr int kStoreEncrypted = 1;

inline constexpr char kFormsFileName[] = "forms.dat";
inline constexpr char kPasswordFileCorrupted[] = "Password file has been corrupted.";

class StoredPasswordList {
public:
    // The list reads the settings it depends on (data folder, store path, the store's salts,
    // seeds and verifier, whether settings.dat was missing) from its owner.
    explicit StoredPasswordList(AppSettings& owner) : owner_(owner) {}
    ~StoredPasswordList();
    StoredPasswordList(const StoredPasswordList&) = delete;
    StoredPasswordList& operator=(const StoredPasswordList&) = delete;

    // Entries, index 0 first (pages number them from 1). The record count follows every change.
    int count() const { return static_cast<int>(entries_.size()); }
    std::int32_t recordCount() const { return static_cast<std::int32_t>(entries_.size()); }
    const StoredPassword& at(int index) const { return entries_.at(static_cast<std::size_t>(index)); }
    const std::vector<StoredPassword>& entries() const { return entries_; }
    void append(StoredPassword entry);
    void replace(int index, StoredPassword entry);
    void remove(int index);
    void clear();
    // Every entry's mark := "0" (before another entry becomes the default).
    void clearEncryptionMarks();
    void clearDecryptionMarks();

    // The default is the last entry marked exactly "1"; -1 / empty when there is none.
    int defaultEncryptionIndex() const;
    int defaultDecryptionIndex() const;
    std::string defaultEncryptionPassword() const;
    std::string defaultDecryptionPassword() const;

    // storeMode := encrypted when encryptStoredPasswords is on, else plain; locked when encrypted.
    void decideStoreMode();

    // Reads the plain variant into the (emptied) list. False when the file is missing, cannot be
    // opened, is skipped because settings.dat was missing, or is not (wholly) readable.
    bool loadStoredPasswords(const std::string& path);
    // Writes the plain variant (atomically). Both saves refuse (reported) a list that the
    // variant would not give back unchanged, before anything is written.
    bool saveStoredPasswords(const std::string& path);
    // Writes the encrypted variant to forms.dat in the data folder with storeKey / storeIv.
    bool saveStoredPasswordsEncrypted();
    // After every change: the variant of this run; nothing while the store is locked.
    bool persistStoredPasswords();

    // Checks the store password against storeVerifier and derives storeKey and storeIv. In the
    // encrypted mode, a locked list is then read from forms.dat and unlocked.
    bool unlockStore(std::string password);
    // Encrypted mode only: forgets the entries and the derived key until the next unlock.
    void lockStore();

    // Reads the encrypted variant with storeKey / storeIv into the (emptied) list.
    bool loadStoredPasswordsEncrypted();

    // forms.dat existed at the last load but its content is not (wholly) in memory; the next
    // save keeps it under a dated name first.
    bool fileUnread() const { return !unreadPath_.empty(); }

    int storeMode = kStorePlain;
    bool storeLocked = false;
    std::string storeKey;  // 64 hexadecimal digits, derived at unlock
    std::string storeIv;   // 64 hexadecimal digits, derived at unlock
    // No save or addition makes forms.dat larger than the loaders read; tests lower it.
    std::uint64_t formsSizeLimit = kMaxFormsFileSize;

private:
    std::string formsPathInDataFolder() const;
    // Keeps an unread file at `path` before it is overwritten; false (reported) when that fails.
    bool keepIfUnread(const std::string& path);
    // True (reported) when the list cannot be saved in that variant unchanged.
    bool refusedToSave(int variant) const;
    void takeEntries(std::vector<StoredPassword>& entries);

    AppSettings& owner_;
    std::vector<StoredPassword> entries_;
    std::string unreadPath_;
};

}  // namespace svk
