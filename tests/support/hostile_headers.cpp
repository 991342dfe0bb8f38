/*
 * Builds near-miss copies of a genuine encrypted header, each with exactly one field altered into
 * a form the current writer never produces. The header is split at the first four '*' at or after
 * byte 128, past the two 64-character digests. Each part is then rebuilt around one changed field.
 * Files also get a body one byte longer and one byte shorter. cSourceWithStars supplies plain text
 * that merely contains stars.
 */
#include "tests/support/hostile_headers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace svk::test {

std::vector<HostileVariant> hostileHeaderVariants(const std::string& encrypted, bool file) {
    // digests, seed1 "*" seed2 "*" passes "*" pad "*" body
    const std::size_t w = encrypted.find('*', 128);
    // Each search starts just past the previous star, so the four finds give the ends of seed1,
    // seed2, passes and pad in order.
    const std::size_t c = w == std::string::npos ? w : encrypted.find('*', w + 1);
    const std::size_t d = c == std::string::npos ? c : encrypted.find('*', c + 1);
    const std::size_t g = d == std::string::npos ? d : encrypted.find('*', d + 1);
    EXPECT_NE(g, std::string::npos) << "not a header of the current layout";
    // A missing star has already failed the test; returning no variants keeps the substr calls
    // below from running on npos.
    if (g == std::string::npos) return {};
    const std::string digest1 = encrypted.substr(0, 64);
    const std::string digest2 = encrypted.substr(64, 64);
    const std::string seed1 = encrypted.substr(128, w - 128);
    const std::string seed2 = encrypted.substr(w + 1, c - w - 1);
    const std::string passes = encrypted.substr(c + 1, d - c - 1);
    const std::string pad = encrypted.substr(d + 1, g - d - 1);
    // A pad field longer than two characters means a check value is present. It would also make
    // the three-digit padding below ask for a negative count of zeros.
    EXPECT_LE(pad.size(), 2u) << "a check value: not as we write it";
    const std::string body = encrypted.substr(g + 1);
    // Rebuilds the header with the second digest and seed2 always kept as they were; only d1, s1,
    // p, padField and b can differ.
    auto make = [&](const std::string& d1, const std::string& s1, const std::string& p, const std::string& padField,
                    const std::string& b) {
        return d1 + digest2 + s1 + "*" + seed2 + "*" + p + "*" + padField + "*" + b;
    };

    std::string lower = digest1;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // Worked cases: seed1 "1234" becomes "001234" in the six-digit variant. Pad "7" becomes "007"
    // in the three-digit one.
    std::vector<HostileVariant> out = {
        {"digest in lower case", make(lower, seed1, passes, pad, body)},
        {"digest with a letter beyond F", make("G" + digest1.substr(1), seed1, passes, pad, body)},
        {"seed with a sign", make(digest1, "+" + seed1, passes, pad, body)},
        {"seed 32768", make(digest1, "32768", passes, pad, body)},
        {"seed of six digits", make(digest1, std::string(6 - std::min<std::size_t>(seed1.size(), 5), '0') + seed1,
                                    passes, pad, body)},
        {"passes 0", make(digest1, seed1, "0", pad, body)},
        {"passes 11", make(digest1, seed1, "11", pad, body)},
        {"pad count of three digits", make(digest1, seed1, passes, std::string(3 - pad.size(), '0') + pad, body)},
        {"negative pad count", make(digest1, seed1, passes, "-" + pad, body)},
        {"check value in lower case", make(digest1, seed1, passes, std::string(64, 'c') + pad, body)},
    };
    if (file) {
        out.push_back({"body one byte longer", encrypted + "x"});
        // An empty body has no byte to remove, so that variant is left out.
        if (!body.empty()) out.push_back({"body one byte shorter", encrypted.substr(0, encrypted.size() - 1)});
    }
    return out;
}

// Plain text, not encrypted, that still has '*' characters past byte 128, where the header parser
// starts looking for field separators.
std::string cSourceWithStars() {
    std::string source =
        "/* calc.c: a small calculator for the command line, reading one expression per line and\n"
        " * printing its value. */\n#include <stdio.h>\n\n"
        "static long multiply(long a, long b) { return a * b; }\n"
        "int main(void) { printf(\"%ld\\n\", multiply(6, 7)); /* prints 42 */ return 0; }\n";
    return source;
}

}  // namespace svk::test
