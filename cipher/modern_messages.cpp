#include "cipher/modern_messages.h"

#include "cipher/encrypted_text.h"
#include "platform/message_seam.h"

namespace svk {

namespace {
constexpr char kCaptionError[] = "Error";
constexpr char kCaptionWarning[] = "Warning";
}  // namespace

std::string modernKeyOutOfMemoryText(std::uint32_t memoryKiB) {
    return "Not enough memory to derive the key (" + std::to_string((memoryKiB + 1023) / 1024) +
           " MiB are needed).";
}

void reportModernFailure(ModernStatus status, ModernSubject subject, std::uint32_t memoryKiB) {
    const bool file = subject == ModernSubject::File;
    switch (status) {
    case ModernStatus::Ok:
    case ModernStatus::Cancelled:
    case ModernStatus::ReadFailed:
    case ModernStatus::WriteFailed:
        return;
    case ModernStatus::NotThisFormat:
        ShowMessage(kCaptionWarning, "", file ? kFileNotEncrypted : kTextNotEncrypted);
        return;
    case ModernStatus::WrongPassword:
        ShowMessage(kCaptionWarning, "", kWrongPassword);
        return;
    case ModernStatus::Damaged:
        ShowMessage(kCaptionError, "", file ? kFileChangedOrCut : kTextChangedOrCut);
        return;
    case ModernStatus::KeyOutOfMemory:
        ShowMessage(kCaptionError, "", modernKeyOutOfMemoryText(memoryKiB));
        return;
    case ModernStatus::OutOfMemory:
        ShowMessage(kCaptionError, "", kModernOutOfMemory);
        return;
    case ModernStatus::CipherFailed:
        ShowMessage(kCaptionError, kGroupAesGcm, kModernCipherError);
        return;
    case ModernStatus::RandomFailed:
        ShowMessage(kCaptionError, "", kModernRandomFailed);
        return;
    case ModernStatus::TooLarge:
        ShowMessage(kCaptionError, "", kModernTooLarge);
        return;
    }
}

}  // namespace svk
