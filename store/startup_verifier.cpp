/*
 * Builds and checks the start-up password's verifier, a colon-separated text. makeStartupVerifier
 * draws a random salt, derives a key from the password under the given parameters, and writes the
 * scheme, passes, memory, lanes, salt and hash as text. checkStartupVerifier splits that text back
 * into six fields and refuses anything malformed or out of range before deriving. It then derives
 * again with the stored salt and parameters and compares the result with the stored hash.
 */
#include "store/startup_verifier.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "cipher/modern_key.h"
#include "cipher/modern_key_cost.h"
#include "cipher/secure_wipe.h"
#include "platform/core/random.h"
#include "store/hex_text.h"

namespace svk {

namespace {

constexpr std::string_view kScheme = "argon2id";

// Succeeds only when the text decodes to exactly `size` bytes. The decoded temporary is wiped once
// it is copied, so only `out` keeps the bytes.
bool fromHex(std::string_view hex, std::uint8_t* out, std::size_t size) {
    std::optional<std::string> bytes = bytesOfHexText(hex);
    if (!bytes || bytes->size() != size) return false;
    std::copy(bytes->begin(), bytes->end(), out);
    secureWipe(*bytes);
    return true;
}

// Accepts only a whole, non-empty decimal number that fits in 32 bits. For example, "12x" leaves
// `end` short of the text's end and fails, and "-1" or a value above 4294967295 sets `error`.
bool number(std::string_view text, std::uint32_t& out) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Splits on every colon and keeps empty fields: "a::b" gives "a", "", "b", and a trailing colon
// adds an empty last field. Text without a colon yields one field, so a malformed verifier fails
// the count check of six.
std::vector<std::string_view> fields(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (true) {
        const std::size_t colon = text.find(':', at);
        out.push_back(text.substr(at, colon == std::string_view::npos ? std::string_view::npos : colon - at));
        if (colon == std::string_view::npos) return out;
        at = colon + 1;
    }
}

// The hash of `password` under `header` into `key`; false when the derivation fails.
bool derive(std::string_view password, const ModernHeader& header, ModernKey& key) {
    return deriveModernKey(std::string(password), header, key) == ModernStatus::Ok;
}

}  // namespace

std::optional<std::string> makeStartupVerifier(std::string_view password, const ModernParameters& parameters) {
    ModernHeader header;
    header.parameters = parameters;
    if (!fillRandomBytes(header.salt.data(), header.salt.size())) return std::nullopt;
    ModernKey hash;
    if (!derive(password, header, hash)) return std::nullopt;
    return std::string(kScheme) + ":" + std::to_string(parameters.passes) + ":" + std::to_string(parameters.memoryKiB) +
           ":" + std::to_string(parameters.lanes) + ":" + hexText(header.salt.data(), header.salt.size()) + ":" +
           hexText(hash.bytes.data(), hash.bytes.size());
}

bool checkStartupVerifier(std::string_view password, std::string_view verifier) {
    const std::vector<std::string_view> f = fields(verifier);
    if (f.size() != 6 || f[0] != kScheme) return false;
    ModernHeader header;
    std::uint32_t lanes = 0;
    if (!number(f[1], header.parameters.passes) || !number(f[2], header.parameters.memoryKiB) || !number(f[3], lanes))
        return false;
    header.parameters.lanes = lanes;
    // The parameters are checked before any derivation, so a verifier that asks for an excessive
    // cost is refused without spending that cost.
    if (!modernParametersInRange(header.parameters) || modernKeyCostIsHigh(header.parameters)) return false;
    std::array<std::uint8_t, kModernKeyBytes> expected{};
    if (!fromHex(f[4], header.salt.data(), header.salt.size()) || !fromHex(f[5], expected.data(), expected.size()))
        return false;
    ModernKey hash;
    if (!derive(password, header, hash)) return false;
    std::uint8_t difference = 0;  // every byte compared: the time tells nothing
    // Each XOR is zero only for equal bytes, so the OR of all of them is zero only when the whole
    // hash matches.
    for (std::size_t i = 0; i < expected.size(); ++i) difference |= expected[i] ^ hash.bytes[i];
    return difference == 0;
}

std::string startupVerifierPlaceholder(std::string_view verifier) {
    // Takes up to 8 characters after the last colon, which is the start of the hash's hexadecimal.
    // substr stops at the end of a shorter tail, and text without a colon gives an empty string.
    const std::size_t colon = verifier.rfind(':');
    return colon == std::string_view::npos ? std::string() : std::string(verifier.substr(colon + 1, 8));
}

}  // namespace svk
