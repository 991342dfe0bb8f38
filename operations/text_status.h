#pragma once
// How a text operation ended, and what each front end gets to choose about running one. Both
// directions share them, so a front end maps the ends of both in one place.
#include <cstdint>
#include <functional>
#include <string>

#include "cipher/modern_status.h"

namespace svk {

enum class TextStatus {
    Ok,
    Empty,           // nothing to work on (decrypting: nothing but white space)
    Cancelled,       // no password was given; nothing to say
    NotEncrypted,    // the compatible format's header or body is missing
    WrongPassword,   // the compatible format's check value or filler did not match
    ZeroCharacter,   // a text with a zero character, which the compatible format cannot carry
    KeyCostRefused,  // the modern header asks for a costly key and the front end declined it
    ModernFailed,    // the modern format failed: TextOutcome::modern and memoryKiB tell how
    CipherFailed,    // the compatible cipher failed; the cipher layer has reported it already
};

// The status of a finished text operation with what a front end needs to say it.
struct TextOutcome {
    TextStatus status = TextStatus::Ok;
    // ModernFailed: the modern status, and the Argon2 memory a failed key derivation asked for.
    ModernStatus modern = ModernStatus::Ok;
    std::uint32_t memoryKiB = 0;
    // KeyCostRefused: the warning about the key's cost.
    std::string keyCost;
};

// Runs one piece of long work (an Argon2 key derivation with its cipher) the way the front end
// wants it: behind a wait box, serving events meanwhile, or simply on the calling thread. Returns
// only when the work has run; false when it could not be run at all (no thread to be had).
using WorkRunner = std::function<bool(const std::function<void()>& work)>;

// The warning about a costly key of a modern header: true to derive it anyway.
using KeyCostAnswer = std::function<bool(const std::string& warning)>;

}  // namespace svk
