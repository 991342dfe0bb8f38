/*
 * Maps each ModernStatus to the message box a user sees, with the wording chosen by subject (text
 * or file). reportModernFailure shows that message through ShowMessage and shows nothing for
 * statuses that have none.
 */
#include "cipher/modern_messages.h"

#include "cipher/encrypted_text.h"
#include "platform/message_seam.h"

namespace svk {

namespace {
constexpr char kCaptionError[] = "Error";
constexpr char kCaptionWarning[] = "Warning";
}  // namespace

// Rounds up like the cost text: 65536 KiB gives 64 MiB, and even 1 KiB gives 1 MiB.
std::string modernKeyOutOfMemoryText(std::uint32_t memoryKiB) {
    return "Not enough memory to derive the key (" + std::to_string((memoryKiB + 1023) / 1024) +
           " MiB are needed).";
}

std::optional<ModernFailureMessage> modernFailureMessage(ModernStatus status, ModernSubject subject,
                                                         std::uint32_t memoryKiB) {
    const bool file = subject == ModernSubject::File;
    switch (status) {
    case ModernStatus::Ok:
    case ModernStatus::Cancelled:
    case ModernStatus::ReadFailed:
    case ModernStatus::WriteFailed:
        return std::nullopt;
    case ModernStatus::NotThisFormat:
        // Only NotThisFormat and Damaged change their wording with the subject; the other messages
        // are the same for text and file.
        return ModernFailureMessage{kCaptionWarning, "", file ? kFileNotEncrypted : kTextNotEncrypted};
    case ModernStatus::WrongPassword:
        return ModernFailureMessage{kCaptionWarning, "", kWrongPassword};
    case ModernStatus::Damaged:
        return ModernFailureMessage{kCaptionError, "", file ? kFileChangedOrCut : kTextChangedOrCut};
    case ModernStatus::KeyOutOfMemory:
        return ModernFailureMessage{kCaptionError, "", modernKeyOutOfMemoryText(memoryKiB)};
    case ModernStatus::OutOfMemory:
        return ModernFailureMessage{kCaptionError, "", kModernOutOfMemory};
    case ModernStatus::CipherFailed:
        // CipherFailed is the only message with a group title.
        return ModernFailureMessage{kCaptionError, kGroupAesGcm, kModernCipherError};
    case ModernStatus::RandomFailed:
        return ModernFailureMessage{kCaptionError, "", kModernRandomFailed};
    case ModernStatus::TooLarge:
        return ModernFailureMessage{kCaptionError, "", kModernTooLarge};
    }
    // Reached only by a value outside the listed enumerators.
    return std::nullopt;
}

void reportModernFailure(ModernStatus status, ModernSubject subject, std::uint32_t memoryKiB) {
    if (const auto message = modernFailureMessage(status, subject, memoryKiB))
        ShowMessage(message->caption, message->groupTitle, message->text);
}

}  // namespace svk
