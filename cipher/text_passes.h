#pragma once
// The passes of the encrypted-text format run side by side over small buffers. Each pass takes
// what the pass before it gives as soon as a batch of blocks is complete, so a text of ten passes
// is read once and its result written once, and nothing between the passes grows with the text:
// on a text of megabytes, memory touched for the first time costs more than the cipher does.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cipher/ccipher.h"
#include "cipher/encrypted_text.h"

namespace svk {

// The length of the body that `passes` passes make of `length` bytes: each pass pads with blanks
// to whole blocks and writes them as Base64.
std::size_t TextPassesBodyLength(std::size_t length, int passes);

// Appends the body of `passes` passes over `plain` followed by `filler` blanks: each pass padded
// with blanks to whole blocks, encrypted with the cipher's key texts and written as Base64, the
// same bytes as EncryptData gives pass by pass (no passes: the plain text as it is, without
// filler). False after a key failure that the cipher reported.
bool WriteTextPasses(CCipher& cipher, std::string_view plain, std::size_t filler, int passes, std::string& text);

// Reads a body of `passes` passes: each pass the lenient Base64 of whole blocks, which are
// decrypted and joined each up to its first zero byte. Then, when checkFiller, the last padCount
// bytes of the last pass's blocks must be blanks; those bytes are cut. NotEncrypted for an empty
// body, WrongPassword (with checkFiller) when a later pass is left with nothing or the filler is
// not blanks.
DecryptResult ReadTextPasses(CCipher& cipher, std::string_view body, std::int32_t passes, std::int32_t padCount,
                             bool checkFiller);

}  // namespace svk
