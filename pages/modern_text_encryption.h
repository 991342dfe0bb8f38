#pragma once
// A text encrypted in the modern format for the Encryption page and the hot keys: sealed with the
// writers' parameters, armored, on the calling thread under a busy cursor (the key derivation
// takes a fraction of a second, too little for a job with a progress window).
#include <string>

#include "cipher/modern_status.h"

namespace svk {

struct ModernTextResult {
    ModernStatus status = ModernStatus::Ok;
    std::string armored;  // empty unless Ok
};

// The armored container of `plain` under `password` (wiped). A failure is not shown: the caller
// shows it with reportModernTextFailure when its user may see a message.
ModernTextResult encryptModernText(const std::string& plain, std::string password);

// The message of a failed encryptModernText.
void reportModernTextFailure(ModernStatus status);

}  // namespace svk
