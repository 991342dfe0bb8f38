#pragma once
// Whole modern containers in memory (texts, and anything else small enough to hold): header,
// key derivation and the chunks, sealed or opened on all cores through the same chunk run the
// file jobs use.
#include <string>
#include <string_view>

#include "cipher/modern_header.h"
#include "cipher/modern_status.h"

namespace svk {

struct ModernSealResult {
    ModernStatus status = ModernStatus::Ok;
    std::string container;  // empty unless Ok
};

struct ModernOpenResult {
    ModernStatus status = ModernStatus::Ok;
    std::string plain;  // empty unless Ok
    ModernParameters parameters;  // what the header asked for (for the KeyOutOfMemory message)
};

// What can be told of a container before a password is asked: Ok, NotThisFormat, or Damaged
// (a header and no chunk after it).
ModernStatus inspectModernContainer(std::string_view container);

// The container of `plain` under `password` (wiped) with the given header; its salt and nonce
// prefix must be fresh for every container. `workers` 0: one per processor.
ModernSealResult sealModernContainer(std::string_view plain, std::string password, const ModernHeader& header,
                                     int workers = 0);

// The same with the writer parameters and a fresh salt and prefix.
ModernSealResult sealModernContainer(std::string_view plain, std::string password);

// The plain data of `container` (the password is wiped): Ok, NotThisFormat, WrongPassword,
// Damaged, KeyOutOfMemory, OutOfMemory or CipherFailed. Never returns data that did not prove authentic.
ModernOpenResult openModernContainer(std::string_view container, std::string password, int workers = 0);

}  // namespace svk
