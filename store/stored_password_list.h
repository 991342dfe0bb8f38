#pragma once
// The stored passwords: the ordered list, its default entries, and their file in three variants:
// forms.dat plain, forms.dat encrypted with key material derived from a separate store password,
// or forms.svk sealed in the modern format with that password (store/modern_forms.h).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/modern_forms.h"
#include "store/storable_entry.h"
#include "store/stored_password.h"

namespace svk {

class AppSettings;

// storeMode values: forms.dat plain, forms.dat encrypted, forms.svk (modern_forms.h).
inline constexpr int kStorePlain = -1;
inline constexpr int kStoreEncrypted = 1;
inline constexpr int kStoreModern = 2;

// How an unlock ended. Failed: the file could not be read or is damaged (reported); the store
// stays locked and no file was changed.
enum class StoreUnlock { Unlocked, WrongPassword, Failed };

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

    // storeMode := modern when Silvervaultkeeperstudio.conf says so (or, without it, when
    // settings.dat names an encrypted store without a verifier and forms.svk is there); else
    // encrypted when encryptStoredPasswords is on, else plain. Locked unless plain. In the modern
    // mode the compatible fields of settings.dat are emptied for the next save, and a forms.dat
    // beside forms.svk is kept (under a dated name) before anything would overwrite it.
    void decideStoreMode();
    bool encrypted() const { return storeMode != kStorePlain; }

    // Reads the plain variant into the (emptied) list. False when the file is missing, cannot be
    // opened, is skipped because settings.dat was missing, or is not (wholly) readable.
    bool loadStoredPasswords(const std::string& path);
    // Writes the plain variant (atomically). Both saves refuse (reported) a list that the
    // variant would not give back unchanged, before anything is written.
    bool saveStoredPasswords(const std::string& path);
    // Writes the encrypted variant to forms.dat in the data folder with storeKey / storeIv (and
    // then removes a forms.dat.pending left beside it).
    bool saveStoredPasswordsEncrypted();
    // Older versions gave the encrypted variant a new password through forms.dat.pending (the
    // list under the new key, waiting for its rename over forms.dat): a reader takes it when it
    // opens with the key of settings.dat, and the next save removes it.
    std::string pendingFormsPath() const;
    // Writes forms.svk in the data folder with the modern key (atomically).
    bool saveStoredPasswordsModern();
    // After every change: the variant of this run; nothing while the store is locked.
    bool persistStoredPasswords();
    // The bytes of the list's file in the variant `mode` with the keys in force (reported and
    // nullopt when they cannot be made), for a change of several files at once.
    std::optional<std::string> formsFileBytes(int mode) const;
    // Keeps an unread file at `path` before it is overwritten or removed; false (reported) when
    // that fails.
    bool keepIfUnread(const std::string& path);
    // The path of the file that was present but not read whole at this start, or empty.
    const std::string& unreadPath() const { return unreadPath_; }

    // Checks the store password and opens the list: in the compatible encrypted mode against
    // storeVerifier (deriving storeKey and storeIv, then reading forms.dat); in the modern mode
    // by opening forms.svk, which costs one key derivation. The password is kept until lockStore.
    StoreUnlock openStore(std::string password);
    bool unlockStore(std::string password) { return openStore(std::move(password)) == StoreUnlock::Unlocked; }
    // Encrypted modes only: forgets the entries, the derived keys and the password until the
    // next unlock.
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
    // The modern store's key, while it is open, and what the configuration records of it.
    std::unique_ptr<ModernStoreKey> modernKey;
    ModernStoreRecord modernRecord;
    // The generation of forms.svk as last read or written here; every save counts one up.
    std::uint64_t modernGeneration = 0;
    // The store password while the store is open: switching to another variant needs it.
    std::string storePassword;
    // The Argon2id parameters of a new modern store key; tests lower them.
    ModernParameters modernParameters = kModernWriterParameters;
    std::string modernFormsPath() const;
    // No save or addition makes forms.dat larger than the loaders read; tests lower it.
    std::uint64_t formsSizeLimit = kMaxFormsFileSize;

private:
    std::string formsPathInDataFolder() const;
    // True (reported) when the list cannot be saved in that variant unchanged.
    bool refusedToSave(int variant) const;
    void takeEntries(std::vector<StoredPassword>& entries);
    StoreUnlock openModernStore(std::string password);
    bool sealEncryptedTo(const std::string& path);
    // The entries of forms.dat.pending when it opens with storeKey / storeIv whole.
    bool loadPendingForms();

    AppSettings& owner_;
    std::vector<StoredPassword> entries_;
    std::string unreadPath_;
};

}  // namespace svk
