#pragma once
// The modern variant of the stored passwords, forms.svk: the whole list in one container of the
// modern format (Argon2id, AES-256-GCM), so that every guess of the store password costs a full
// key derivation, equal entries leave no repeated blocks and any change of the file is detected.
//
// The sealed bytes are the list: "SVKFORMS" and a version byte, the generation (64-bit,
// little-endian: every save counts one up, so an older copy put back is told), the entry count
// (32-bit, little-endian), the six fields of every entry (login, encryption password, decryption
// password, address, the two default marks) as a 32-bit length and the bytes, then zero bytes up
// to a multiple of kModernFormsPadding, so the file's length tells only roughly how much it holds.
//
// The key is derived once per store password and kept (out of swap) while the store is open:
// every save seals with it under the same salt and a fresh nonce prefix, so a save costs no
// derivation. docs/stored-passwords.md describes the files and the switching between variants.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cipher/modern_header.h"
#include "cipher/modern_key.h"
#include "cipher/modern_status.h"
#include "store/stored_password.h"

namespace svk {

inline constexpr char kModernFormsFileName[] = "forms.svk";
inline constexpr std::string_view kModernFormsMagic = "SVKFORMS\x02";
// The first version, without a generation; still read.
inline constexpr std::string_view kModernFormsMagicV1 = "SVKFORMS\x01";
inline constexpr std::size_t kModernFormsPadding = 1024;

// The serialised list, padded.
std::string formModernListBytes(const std::vector<StoredPassword>& entries, std::uint64_t generation);

struct ModernListReadResult {
    bool complete = false;
    std::uint64_t generation = 0;  // 0 in the first version
    std::vector<StoredPassword> entries;
    std::string problem;  // unless complete
};
// The list from opened bytes. Anything but the layout above (also a non-zero byte in the
// padding) is reported as a problem; the entries read before it are kept.
ModernListReadResult parseModernListBytes(std::string_view bytes);

// The key of an open modern store with the header it belongs to (salt and parameters).
struct ModernStoreKey {
    ModernHeader header;  // the nonce prefix is drawn anew for every save
    ModernKey key;
};

// What Silvervaultkeeperstudio.conf records of the store's key: the header up to the salt
// (magic, ids, parameters, salt) and a check value of the key. With them a changed header is told
// from a wrong password before any key is derived, and a wrong password from a damaged file
// after one derivation. The check is as costly to guess against as the file itself.
struct ModernStoreRecord {
    std::string headerHex;  // 72 hexadecimal digits
    std::string keyCheck;   // 32 hexadecimal digits
    std::uint64_t generation = 0;  // of the last save; 0: not recorded

    bool empty() const { return headerHex.empty(); }
    bool operator==(const ModernStoreRecord&) const = default;
};
ModernStoreRecord recordOfModernStoreKey(const ModernStoreKey& key);

// A new key for `password` (wiped) with a fresh salt and these parameters. Ok, RandomFailed,
// KeyOutOfMemory or CipherFailed.
ModernStatus newModernStoreKey(std::string password, const ModernParameters& parameters,
                               std::unique_ptr<ModernStoreKey>& out);

// The container of the list under `key`, with a fresh nonce prefix.
struct ModernFormsSealResult {
    ModernStatus status = ModernStatus::Ok;
    std::string bytes;
};
ModernFormsSealResult sealModernForms(const std::vector<StoredPassword>& entries, const ModernStoreKey& key,
                                      std::uint64_t generation);

struct ModernFormsOpenResult {
    ModernStatus status = ModernStatus::Ok;  // Ok, WrongPassword, Damaged (see problem) or a key failure
    std::string problem;                      // for Damaged: what is wrong, for the message
    std::vector<StoredPassword> entries;      // when Ok
    std::unique_ptr<ModernStoreKey> key;      // when Ok
    std::uint64_t generation = 0;             // when Ok: the file's
    // When Ok: the record's key check did not match although the file opened with the password
    // (the record, not the password, is wrong).
    bool recordDamaged = false;
};
// Opens forms.svk. `record` is what the configuration says of the key (empty when unknown).
// Parameters that differ from the record's, or without a record ones above what this program
// would ever write, are Damaged without a key derivation, so a changed header costs neither time
// nor memory. The password is wiped.
ModernFormsOpenResult openModernForms(std::string_view bytes, std::string password, const ModernStoreRecord& record);

}  // namespace svk
