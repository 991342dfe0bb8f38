#pragma once
// The settings that settings.dat keeps, in the order of the file, with their defaults.
#include <cstdint>
#include <string>

namespace svk {

// A hot-key value: virtual-key code in bits 16 to 31, the hot-key control's modifier flags
// (1 Shift, 2 Ctrl, 4 Alt, 8 extended key) in bits 0 to 7.
inline constexpr std::uint32_t hotKeyValue(std::uint32_t virtualKey, std::uint32_t modifiers) {
    return (virtualKey << 16) | (modifiers & 0xFF);
}
inline constexpr std::uint32_t kHotKeyCtrl = 2;
// Ctrl with the digit keys 1 to 4.
inline constexpr std::uint32_t kDefaultHotKeyEncryptReplace = hotKeyValue('1', kHotKeyCtrl);  // 3211266
inline constexpr std::uint32_t kDefaultHotKeyDecryptReplace = hotKeyValue('2', kHotKeyCtrl);  // 3276802
inline constexpr std::uint32_t kDefaultHotKeyEncryptCopy = hotKeyValue('3', kHotKeyCtrl);     // 3342338
inline constexpr std::uint32_t kDefaultHotKeyDecryptCopy = hotKeyValue('4', kHotKeyCtrl);     // 3407874

struct PersistedSettings {
    // Main window at the last exit.
    std::int32_t windowLeft = 20;
    std::int32_t windowTop = 20;
    std::int32_t windowWidth = 640;
    std::int32_t windowHeight = 525;
    std::int32_t windowShowState = 1;  // 1 normal, 2 minimised, 3 maximised, 0 hidden in the tray
    std::int32_t splitterPosition = 140;

    bool startWithWindows = false;
    bool useDefaultPassword = false;
    bool invisibleMode = false;
    bool protectWithPassword = false;
    bool confirmOnDecrypt = true;
    bool showStoredPasswords = false;  // written, but off after every load

    std::string protectPasswordDigest;  // Sha256Hex of the start-up password, or empty

    std::uint32_t hotKeyEncryptReplace = kDefaultHotKeyEncryptReplace;
    std::uint32_t hotKeyDecryptReplace = kDefaultHotKeyDecryptReplace;
    std::uint32_t hotKeyEncryptCopy = kDefaultHotKeyEncryptCopy;
    std::uint32_t hotKeyDecryptCopy = kDefaultHotKeyDecryptCopy;
    std::uint32_t reserved1 = 0;  // written back as read

    std::int32_t generatorLength = 12;
    bool generatorLetters = true;
    bool generatorCapitals = true;
    bool generatorDigits = true;
    bool encryptWithPasswordCheck = true;
    std::int32_t reserved2 = 0;  // written back as read

    // The encrypted variant of forms.dat.
    bool encryptStoredPasswords = false;
    std::string storeSalt1;     // with the store password: the verifier
    std::string storeSalt2;     // ... the key material
    std::string storeSalt3;     // ... the initialisation vector
    std::string storeVerifier;  // 64 hexadecimal digits the right store password reproduces
    std::uint32_t storeSeed1 = 0;
    std::uint32_t storeSeed2 = 0;
    std::uint32_t storeSeed3 = 0;

    std::uint32_t defaultPasses = 1;  // kMinPasses to kMaxPasses

    bool operator==(const PersistedSettings&) const = default;
};

}  // namespace svk
