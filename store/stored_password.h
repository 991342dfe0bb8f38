#pragma once
// One stored-password entry: six 8-bit texts, as they stand in forms.dat.
#include <string>

#include "cipher/secure_wipe.h"

namespace svk {

// The mark that makes an entry a default; only this exact text counts.
inline constexpr char kDefaultMarkSet[] = "1";
inline constexpr char kDefaultMarkClear[] = "0";

struct StoredPassword {
    std::string login;
    std::string encryptionPassword;
    std::string decryptionPassword;  // equal to encryptionPassword when one password serves both
    std::string url;
    std::string defaultForEncryption;  // "1" when default for encryption; "0" or empty otherwise
    std::string defaultForDecryption;  // "1" when default for decryption; "0" or empty otherwise

    bool isDefaultForEncryption() const { return defaultForEncryption == kDefaultMarkSet; }
    bool isDefaultForDecryption() const { return defaultForDecryption == kDefaultMarkSet; }

    void wipe() {
        secureWipe(login);
        secureWipe(encryptionPassword);
        secureWipe(decryptionPassword);
        secureWipe(url);
        secureWipe(defaultForEncryption);
        secureWipe(defaultForDecryption);
    }

    bool operator==(const StoredPassword&) const = default;
};

}  // namespace svk
