#pragma once
// The printable encrypted-text format: header (salt digests, seeds, passes, optional check value,
// pad count) followed by the Base64 of the last pass. Files share the header (fields up to the
// pad count's "*").
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cipher/ccipher.h"

namespace svk {

inline constexpr char kTextNotEncrypted[] = "Text couldn't be decrypted as it wasn't encrypted.";
inline constexpr char kFileNotEncrypted[] = "File couldn't be decrypted as it wasn't encrypted.";
inline constexpr char kWrongPassword[] = "Wrong password. Please try again.";
inline constexpr char kRandomSourceUnavailable[] =
    "The system's random source is not available. Nothing was encrypted.";

// The longest plain text a text operation takes: four times what the Encryption page lets a user
// type. Longer data belongs in a file.
inline constexpr std::size_t kMaxPlainTextBytes = 2u << 20;
// The longest encrypted text a text operation reads: the ten-pass encryption of the longest plain
// text (35.5 MiB) with room for the line breaks a mail program adds.
inline constexpr std::size_t kMaxEncryptedTextBytes = 40u << 20;

// Every writer uses 1 to 10 passes, and every place that takes a pass count (the password dialog,
// the Settings page, the command line) holds it to these; a header outside that range is "not
// encrypted" (a hostile pass count would keep a decryption busy for weeks).
inline constexpr std::int32_t kMinPasses = 1;
inline constexpr std::int32_t kMaxPasses = 10;

// What we write ends in at least this many filler bytes of a known value (blanks in texts, zero
// bytes in files): with no check value in the header, they are what tells a wrong password.
inline constexpr std::int32_t kMinFillerBytes = 8;
inline constexpr char kTextFiller = ' ';
inline constexpr char kFileFiller = '\0';

// The pad count we write for `length` plain bytes: the filler up to the next whole block, one more
// block of it when that would be fewer than kMinFillerBytes; 8 to 39. Every reader of the layout
// cuts the last pad-count bytes, so it reads the result unchanged.
std::int32_t WrittenPadCount(std::int64_t length);

struct EncryptedHeader {
    std::string saltDigest1;
    std::string saltDigest2;
    std::int32_t seed1 = 0;
    std::int32_t seed2 = 0;
    std::int32_t passes = 0;
    std::string checkValue;  // 64 characters or empty
    std::int32_t padCount = 0;
    std::int32_t bodyStart = 0;
};

// C-style decimal conversion (leading white space, optional sign, digits), clamped to 32 bits;
// 0 when there are no digits.
std::int32_t ParseDecimalNumber(std::string_view text);

// True when the text holds a zero byte, which an encrypted text cannot carry (each decrypted
// block ends at its first zero byte). Every product path that encrypts a text refuses such a text
// instead of cutting it: the pages, the hot keys and the command-line companion ask this.
bool TextHasZeroCharacter(std::string_view plain);

// Draws salts and seeds from the system's cryptographic random source, derives key material and
// vector into the cipher and returns the header text up to the passes' "*". It never carries a
// check value: in this format that value is the key material itself, so it would let anyone read
// the text without the password. Empty after a reported failure of the random source. The
// password is wiped.
std::string BuildEncryptedHeader(CCipher& cipher, std::string password, int passes);
// The described form with salts and seeds given instead of drawn, and the check value written when
// checkFlag: for the test vectors only, never for anything the program writes.
std::string BuildEncryptedHeaderFrom(CCipher& cipher, std::string password, int passes, bool checkFlag,
                                     std::string salt1, std::string salt2, int seed1, int seed2);

// The complete encrypted text of `plain`, without check value; empty after a reported failure.
std::string EncryptTextMessage(CCipher& cipher, std::string_view plain, std::string password, int passes);

// The body and pad count after a header made by BuildEncryptedHeader(From) on the same cipher.
std::string CompleteEncryptedText(CCipher& cipher, std::string header, std::string_view plain, int passes);

// Trims white space at both ends, then deletes CR LF pairs and blanks.
std::string NormaliseEncryptedText(std::string_view text);
// The same on the text's own buffer, for texts of many megabytes.
void NormaliseEncryptedTextInPlace(std::string& text);
// nullopt means "not encrypted": the header must be as every writer of the layout writes it (two
// digests of 64 upper-case hexadecimal digits, seeds of 1 to 5 digits up to 32,767, passes 1 to
// 10, a check value of 64 upper-case hexadecimal digits or none, a pad count of 1 or 2 digits; no
// sign, no blank). The older layout without the passes field is read as one pass.
std::optional<EncryptedHeader> ParseEncryptedHeader(std::string_view text);
// The same for a file: `start` is what ReadFileHeader gave, `fileLength` the whole file's length,
// and the body after the header must fill whole 32-byte blocks (none for an empty file's header).
std::optional<EncryptedHeader> ParseEncryptedFileHeader(std::string_view start, std::int64_t fileLength);
// False means "wrong password" (nothing changed); true sets keyMaterial and ivText.
bool OpenEncryptedHeader(CCipher& cipher, const EncryptedHeader& header, std::string password);
enum class DecryptStatus { Ok, NotEncrypted, WrongPassword };
struct DecryptResult {
    DecryptStatus status = DecryptStatus::NotEncrypted;
    std::string plain;
};

// After OpenEncryptedHeader: the plain text (Ok), NotEncrypted (no body), or WrongPassword when the
// header has no check value and the filler does not decrypt to blanks. `text` is the normalised
// text the header was parsed from.
DecryptResult DecryptTextBody(CCipher& cipher, const EncryptedHeader& header, std::string_view text);

// The whole decryption of a text as the pages and hot keys run it.
DecryptResult DecryptTextMessage(CCipher& cipher, std::string_view text, std::string password);

}  // namespace svk
