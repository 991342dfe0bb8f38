#pragma once
// Switching the encrypted variant of forms.dat on (or giving it a new password) and off, as the
// Settings page does on "Apply".
#include <cstdint>
#include <string>

namespace svk {

class AppSettings;

// Shown when the list is locked and so cannot be written in another variant.
inline constexpr char kUnlockStoreFirst[] = "To change or disable password you need to unlock Stored Passwords";

// Draws new salts and seeds from the system's random source, computes the verifier, storeKey
// and storeIv for the password, saves settings.dat and then forms.dat in the encrypted variant.
// The order matters: settings.dat must hold the salts before a file encrypted with them exists.
// On failure (reported) the previous settings are in force and written back.
bool enableStoreEncryption(AppSettings& settings, std::string password);

// Writes forms.dat in the plain variant, then settings.dat with the encryption switched off.
// The salts, seeds and verifier stay in settings.dat. On failure (reported) nothing changes.
bool disableStoreEncryption(AppSettings& settings);

// A new salt: 16 letters and digits from the system's random source.
std::string makeStoreSalt();
// A new seed, 0 to 32767 like the seeds of an encrypted header.
std::uint32_t makeStoreSeed();

}  // namespace svk
