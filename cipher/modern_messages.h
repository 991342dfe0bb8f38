#pragma once
// The texts a failed operation on the modern format shows, in one place, so the pages, the hot
// keys, the file jobs and the command-line companion all say the same.
#include <cstdint>
#include <optional>
#include <string>

#include "cipher/modern_status.h"

namespace svk {

inline constexpr char kTextChangedOrCut[] =
    "Text couldn't be decrypted as it was changed or cut after encryption.";
inline constexpr char kFileChangedOrCut[] =
    "File couldn't be decrypted as it was changed or cut after encryption.\nNothing was written.";
inline constexpr char kModernRandomFailed[] =
    "The system's random source is not available. Nothing was encrypted.";
inline constexpr char kModernTooLarge[] = "The data is too large for the modern format.";
// Group title and text of a failure inside the cipher libraries (caption "Error").
inline constexpr char kGroupAesGcm[] = "AES-GCM";
inline constexpr char kModernCipherError[] = "AES-256-GCM error!";

enum class ModernSubject { Text, File };

inline constexpr char kModernOutOfMemory[] = "The system is out of memory or threads. Nothing was written.";

// "Not enough memory to derive the key (N MiB are needed)."
std::string modernKeyOutOfMemoryText(std::uint32_t memoryKiB);

// A message box's caption, group title and text.
struct ModernFailureMessage {
    std::string caption;
    std::string groupTitle;
    std::string text;
};

// The message of a failed status: NotThisFormat and WrongPassword as the compatible format says
// them (caption "Warning"), everything else with caption "Error". Ok, Cancelled, ReadFailed and
// WriteFailed have none: their callers know more (a cancel is no error; a file job names the file
// and cause). `memoryKiB` is the header's Argon2 memory, for KeyOutOfMemory.
std::optional<ModernFailureMessage> modernFailureMessage(ModernStatus status, ModernSubject subject,
                                                         std::uint32_t memoryKiB = 0);

// Shows that message through the message seam: for the file jobs and the password store, which
// still report on their own; the text operations return statuses their front ends map instead.
void reportModernFailure(ModernStatus status, ModernSubject subject, std::uint32_t memoryKiB = 0);

}  // namespace svk
