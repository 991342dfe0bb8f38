#pragma once
// Switching the stored passwords between their three variants, as the Settings page does on
// "Apply" and the command-line companion's encrypt-store / decrypt-store:
//   Plain       forms.dat, plain;
//   Compatible  forms.dat encrypted, its salts and verifier in settings.dat;
//   Modern      forms.svk (store/modern_forms.h), named by Silvervaultkeeperstudio.conf.
// Every switch is one transaction over all the files it changes (store/store_transaction.h): the
// list in its new file, settings.dat, the configuration, and the removal of the old variant's
// file. It takes effect whole or not at all, also when the process is killed; a file that cannot
// be read stops it before anything is written. A failed switch is reported and leaves the run as it
// was. The variant changes only when the user asks for it: never at an unlock, never because the
// configuration was edited elsewhere.
#include <cstdint>
#include <optional>
#include <string>

#include "store/encryption_format.h"

namespace svk {

class AppSettings;
class StoredPasswordList;

// Shown when the list is locked and so cannot be written in another variant.
inline constexpr char kUnlockStoreFirst[] = "To change or disable password you need to unlock Stored Passwords";

enum class StoreVariant { Plain, Compatible, Modern };

StoreVariant storeVariantOf(const StoredPasswordList& list);
// The encrypted variant that new saves use under this format of new encryptions.
StoreVariant encryptedStoreVariant(EncryptionFormat format);

// Writes the list in `target` under `password` (wiped; empty: the store password of the open
// store, for a switch between the encrypted variants). Refused while the store is locked.
bool switchStoreVariant(AppSettings& settings, StoreVariant target, std::string password);

// Store encryption on, or a new store password: the encrypted variant of the format chosen in
// the data folder's configuration.
bool enableStoreEncryption(AppSettings& settings, std::string password);

// Writes forms.dat in the plain variant; settings.dat and the configuration say so afterwards.
// The compatible salts, seeds and verifier stay in settings.dat.
bool disableStoreEncryption(AppSettings& settings);

// The user's request to keep an open encrypted store in the variant the chosen format calls for
// (after they switched the format, or when the Settings page offered it). True when nothing
// needed doing or the switch succeeded.
bool followEncryptionFormat(AppSettings& settings);
// Whether the store is encrypted and its variant differs from the one the chosen format calls for.
bool storeVariantDiffersFromFormat(const AppSettings& settings);

// A new salt: 16 letters and digits from the system's random source; nothing when it has none.
std::optional<std::string> makeStoreSalt();
// A new seed, 0 to 32767 like the seeds of an encrypted header; nothing without a random source.
std::optional<std::uint32_t> makeStoreSeed();

}  // namespace svk
