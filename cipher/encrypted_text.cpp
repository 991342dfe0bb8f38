#include "cipher/encrypted_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "cipher/key_derivation.h"
#include "cipher/secure_wipe.h"
#include "cipher/sha256.h"
#include "cipher/text_passes.h"
#include "platform/core/random.h"
#include "platform/message_seam.h"

namespace svk {
namespace {

constexpr std::size_t kDigestLength = 64;
constexpr std::size_t kSeedStart = 2 * kDigestLength;
constexpr std::size_t kSaltBytes = 32;
constexpr int kSeedMask = 0x7FFF;

bool isWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

std::int32_t WrittenPadCount(std::int64_t length) {
    const auto rest = static_cast<std::int32_t>(length % kRijndaelBlockBytes);
    const std::int32_t pad = rest == 0 ? 0 : kRijndaelBlockBytes - rest;
    return pad < kMinFillerBytes ? pad + kRijndaelBlockBytes : pad;
}

std::int32_t ParseDecimalNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isWhite(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t value = 0;
    constexpr std::int64_t kLimit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<std::int64_t>(value * 10 + (text[i] - '0'), kLimit);
    if (negative) value = -value;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

bool TextHasZeroCharacter(std::string_view plain) { return plain.find('\0') != std::string_view::npos; }

std::string BuildEncryptedHeader(CCipher& cipher, std::string password, int passes) {
    // Only the salts' digests travel, so any bytes serve as salts: 32 random bytes each give the
    // digests their full width, where the described six-character salts from a generator seeded
    // with the tick count could be enumerated.
    std::string salt1(kSaltBytes, '\0');
    std::string salt2(kSaltBytes, '\0');
    std::uint16_t seeds[2] = {};
    if (!fillRandomBytes(salt1.data(), salt1.size()) || !fillRandomBytes(salt2.data(), salt2.size()) ||
        !fillRandomBytes(seeds, sizeof seeds)) {
        secureWipe(password);
        secureWipe(salt1);
        secureWipe(salt2);
        ShowMessage("Error", "", kRandomSourceUnavailable);
        return {};
    }
    // The format's seeds run from 0 to 32,767; 32,768 divides 65,536, so masking keeps them uniform.
    return BuildEncryptedHeaderFrom(cipher, std::move(password), passes, /*checkFlag=*/false, std::move(salt1),
                                    std::move(salt2), seeds[0] & kSeedMask, seeds[1] & kSeedMask);
}

std::string BuildEncryptedHeaderFrom(CCipher& cipher, std::string password, int passes, bool checkFlag,
                                     std::string salt1, std::string salt2, int seed1, int seed2) {
    std::string pd = Sha256Hex(password);
    secureWipe(password);
    std::string sd1 = Sha256Hex(salt1);
    std::string sd2 = Sha256Hex(salt2);
    secureWipe(salt1);
    secureWipe(salt2);
    std::string key = DeriveKeyText(pd, sd1, seed1);
    std::string iv = DeriveKeyText(pd, sd2, seed2);
    secureWipe(pd);
    std::string header = sd1 + sd2 + std::to_string(seed1) + "*" + std::to_string(seed2) + "*" +
                         std::to_string(passes) + "*";
    cipher.keyMaterial = key;
    cipher.ivText = iv;
    if (checkFlag) header += key;
    secureWipe(key);
    secureWipe(iv);
    return header;
}

std::string EncryptTextMessage(CCipher& cipher, std::string_view plain, std::string password, int passes) {
    std::string header = BuildEncryptedHeader(cipher, std::move(password), passes);
    if (header.empty()) return {};
    return CompleteEncryptedText(cipher, std::move(header), plain, passes);
}

std::string CompleteEncryptedText(CCipher& cipher, std::string header, std::string_view plain, int passes) {
    // The first pass encrypts the plain text with its whole filler, so the pad count may exceed
    // what EncryptData would add by itself.
    const std::int32_t padCount = WrittenPadCount(static_cast<std::int64_t>(plain.size()));
    // Only the blanks of the first pass are counted: later passes pad Base64 text, and the
    // decoder skips blanks.
    std::string text = std::move(header) + std::to_string(padCount) + "*";
    if (!WriteTextPasses(cipher, plain, static_cast<std::size_t>(padCount), passes, text)) return {};
    return text;
}

namespace {

// The first `c` in [from, end), or end.
const char* findOrEnd(const char* from, const char* end, char c) {
    const void* found = std::memchr(from, c, static_cast<std::size_t>(end - from));
    return found != nullptr ? static_cast<const char*>(found) : end;
}

// The normalised form of `text` written at `out`, which may be text.data() itself: the write
// position never passes the read position. Only blanks and CR LF pairs go, so the text is copied
// in runs between them, found a buffer at a time. Returns the length written.
std::size_t normaliseInto(std::string_view text, char* out) {
    std::size_t last = text.size();
    while (last > 0 && isWhite(text[last - 1])) --last;
    std::size_t first = 0;
    while (first < last && isWhite(text[first])) ++first;
    const char* p = text.data() + first;
    const char* const end = text.data() + last;
    char* o = out;
    const char* blank = findOrEnd(p, end, ' ');
    const char* cr = findOrEnd(p, end, '\r');
    for (;;) {
        const char* stop = std::min(blank, cr);
        const auto run = static_cast<std::size_t>(stop - p);
        if (o != p) std::memmove(o, p, run);
        o += run;
        if (stop == end) break;
        if (stop == blank) {
            p = stop + 1;
            blank = findOrEnd(p, end, ' ');
            continue;
        }
        // A CR goes with the LF after it; a lone one stays.
        if (stop + 1 < end && stop[1] == '\n') {
            p = stop + 2;
        } else {
            *o++ = '\r';
            p = stop + 1;
        }
        cr = findOrEnd(p, end, '\r');
    }
    return static_cast<std::size_t>(o - out);
}

}  // namespace

std::string NormaliseEncryptedText(std::string_view text) {
    std::string out(text.size(), '\0');
    out.resize(normaliseInto(text, out.data()));
    return out;
}

void NormaliseEncryptedTextInPlace(std::string& text) { text.resize(normaliseInto(text, text.data())); }

namespace {

// The fields as every writer of the layout writes them; anything else is not one of ours to read
// (a C source with three "*" after its 128th byte, a header changed by hand or by an attacker).
constexpr std::size_t kMaxSeedDigits = 5;
constexpr std::int32_t kMaxSeed = 32767;
constexpr std::size_t kMaxPassDigits = 2;
constexpr std::size_t kMaxPadDigits = 2;
constexpr std::int32_t kMaxPadCount = 99;

bool isUpperHex(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

// 1 to maxDigits decimal digits, nothing else (no sign, no blank), within min..max.
std::optional<std::int32_t> strictNumber(std::string_view field, std::size_t maxDigits, std::int32_t min,
                                         std::int32_t max) {
    if (field.empty() || field.size() > maxDigits) return std::nullopt;
    std::int32_t value = 0;
    for (char c : field) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < min || value > max) return std::nullopt;
    return value;
}

// The field before the body's "*": a pad count, or a check value of 64 upper-case hexadecimal
// digits followed by the pad count.
bool readCheckAndPad(std::string_view field, EncryptedHeader& h) {
    if (field.size() > kMaxPadDigits) {
        if (field.size() <= kDigestLength || !isUpperHex(field.substr(0, kDigestLength))) return false;
        h.checkValue = std::string(field.substr(0, kDigestLength));
        field.remove_prefix(kDigestLength);
    }
    const auto pad = strictNumber(field, kMaxPadDigits, 0, kMaxPadCount);
    if (!pad) return false;
    h.padCount = *pad;
    return true;
}

// The header of `x` read in one layout: with the passes field, or the older one without it (one
// pass). nullopt when a field is not as the layout writes it.
std::optional<EncryptedHeader> readHeaderFields(std::string_view x, bool withPasses) {
    constexpr auto npos = std::string_view::npos;
    if (x.size() < kSeedStart || !isUpperHex(x.substr(0, kSeedStart))) return std::nullopt;
    const std::size_t w = x.find('*', kSeedStart);
    if (w == npos) return std::nullopt;
    const std::size_t c = x.find('*', w + 1);
    if (c == npos) return std::nullopt;
    const std::size_t d = x.find('*', c + 1);
    if (d == npos) return std::nullopt;

    EncryptedHeader h;
    h.saltDigest1 = std::string(x.substr(0, kDigestLength));
    h.saltDigest2 = std::string(x.substr(kDigestLength, kDigestLength));
    const auto seed1 = strictNumber(x.substr(kSeedStart, w - kSeedStart), kMaxSeedDigits, 0, kMaxSeed);
    const auto seed2 = strictNumber(x.substr(w + 1, c - w - 1), kMaxSeedDigits, 0, kMaxSeed);
    if (!seed1 || !seed2) return std::nullopt;
    h.seed1 = *seed1;
    h.seed2 = *seed2;
    std::size_t last = d;
    if (withPasses) {
        const auto passes = strictNumber(x.substr(c + 1, d - c - 1), kMaxPassDigits, kMinPasses, kMaxPasses);
        if (!passes) return std::nullopt;
        h.passes = *passes;
        last = x.find('*', d + 1);
        if (last == npos || !readCheckAndPad(x.substr(d + 1, last - d - 1), h)) return std::nullopt;
    } else {
        h.passes = 1;
        if (!readCheckAndPad(x.substr(c + 1, d - c - 1), h)) return std::nullopt;
    }
    h.bodyStart = static_cast<std::int32_t>(last + 1);  // a header is a few hundred characters at most
    return h;
}

}  // namespace

std::optional<EncryptedHeader> ParseEncryptedHeader(std::string_view x) {
    // A Base64 body holds no "*": a fourth one after the digests means the passes field is there.
    constexpr auto npos = std::string_view::npos;
    std::size_t stars = 0;
    for (std::size_t at = x.find('*', kSeedStart); at != npos && stars < 4; at = x.find('*', at + 1)) ++stars;
    return readHeaderFields(x, /*withPasses=*/stars >= 4);
}

std::optional<EncryptedHeader> ParseEncryptedFileHeader(std::string_view start, std::int64_t fileLength) {
    // A file's body is raw bytes and may hold a "*" of its own, so the number of stars cannot tell
    // the layouts apart; the body's length can: every writer fills whole 32-byte blocks, and the
    // two readings differ in the body's start by 2, 3, 66 or 67 bytes.
    for (bool withPasses : {true, false}) {
        const auto h = readHeaderFields(start, withPasses);
        if (!h) continue;
        const std::int64_t body = fileLength - h->bodyStart;
        if (body >= 0 && body % kRijndaelBlockBytes == 0) return h;
    }
    return std::nullopt;
}

bool OpenEncryptedHeader(CCipher& cipher, const EncryptedHeader& header, std::string password) {
    std::string pd = Sha256Hex(password);
    secureWipe(password);
    std::string key = DeriveKeyText(pd, header.saltDigest1, header.seed1);
    if (!header.checkValue.empty() && header.checkValue != key) {
        secureWipe(pd);
        secureWipe(key);
        return false;
    }
    std::string iv = DeriveKeyText(pd, header.saltDigest2, header.seed2);
    secureWipe(pd);
    cipher.keyMaterial = key;
    cipher.ivText = iv;
    secureWipe(key);
    secureWipe(iv);
    return true;
}

DecryptResult DecryptTextBody(CCipher& cipher, const EncryptedHeader& header, std::string_view text) {
    DecryptResult result;
    const bool checkFiller = header.checkValue.empty();
    const std::size_t start =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(header.bodyStart, 0)), text.size());
    return ReadTextPasses(cipher, text.substr(start), header.passes, header.padCount, checkFiller);
}

DecryptResult DecryptTextMessage(CCipher& cipher, std::string_view text, std::string password) {
    DecryptResult result;
    std::string normalised = NormaliseEncryptedText(text);
    auto header = ParseEncryptedHeader(normalised);
    if (!header) {
        secureWipe(password);
        return result;
    }
    if (!OpenEncryptedHeader(cipher, *header, std::move(password))) {
        result.status = DecryptStatus::WrongPassword;
        return result;
    }
    return DecryptTextBody(cipher, *header, normalised);
}

}  // namespace svk
