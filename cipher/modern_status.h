#pragma once
// How an operation on the modern format ended. Callers turn a failure into the user's message
// with modernFailureMessage (cipher/modern_messages.h).
namespace svk {

enum class ModernStatus {
    Ok,
    NotThisFormat,   // no modern header: the compatible reader's turn
    WrongPassword,   // chunk 0 does not open
    Damaged,         // a later chunk does not open, the data ends inside a chunk or goes on after the last
    Cancelled,
    ReadFailed,      // a read callback said no (the caller knows the cause)
    WriteFailed,     // a write callback said no
    KeyOutOfMemory,  // Argon2's memory (m KiB) or its lane threads could not be had
    OutOfMemory,     // a chunk buffer, a cipher context or a worker thread could not be had
    CipherFailed,    // the AES-256-GCM or Argon2 library refused a call it should accept
    RandomFailed,    // no salt or nonce prefix could be drawn
    TooLarge,        // more chunks than a 4-byte chunk number can count
};

}  // namespace svk
