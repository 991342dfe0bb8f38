#pragma once
// What Silvervaultkeeperstudio.conf says of the stored passwords and the start-up password, for
// what settings.dat's fixed layout cannot hold:
//   stored-passwords=modern            the list is forms.svk (absent: forms.dat, as settings.dat says)
//   stored-passwords-key=HEADER:CHECK:GENERATION  the record of forms.svk's key and the
//                                     generation of its last save (store/modern_forms.h)
//   startup-password=argon2id:...      the start-up password's verifier (store/startup_verifier.h)
// The key "stored-passwords" is the point at which a switch to or from forms.svk takes effect:
// it is written only once the file it names is complete (docs/stored-passwords.md).
#include <optional>
#include <string>

#include "store/modern_forms.h"

namespace svk {

inline constexpr char kStoredPasswordsKey[] = "stored-passwords";
inline constexpr char kStoredPasswordsModern[] = "modern";
inline constexpr char kStoredPasswordsKeyRecordKey[] = "stored-passwords-key";
inline constexpr char kStartupPasswordKey[] = "startup-password";

struct StoreConfig {
    bool modern = false;
    ModernStoreRecord record;
    std::string startupVerifier;  // empty: none
};

// "HEADER:CHECK:GENERATION", the value of the record's key.
std::string modernRecordText(const ModernStoreRecord& record);

// Reads the configuration of `folder`; a missing file says nothing. 0 or the errno value (then
// the result is empty).
int readStoreConfig(const std::string& folder, StoreConfig& out);

// Sets (modern with its record) or removes the stored-passwords keys, keeping every other line.
// An unreadable file is not saved over. 0 or the errno value.
int writeStoredPasswordsConfig(const std::string& folder, const std::optional<ModernStoreRecord>& modern);

// Sets (non-empty) or removes the start-up verifier the same way.
int writeStartupVerifierConfig(const std::string& folder, const std::string& verifier);

// "\"<path>\" could not be read: <reason> (error N)."
std::string configNotReadText(const std::string& folder, int error);

// "The stored passwords could not be switched: "<path>" could not be written (error N)."
std::string configNotWrittenText(const std::string& folder, int error);

}  // namespace svk
