/*
 * Reads the known-answer file into ModernVector records and provides the quick header and seeded
 * pattern bytes the modern tests share. KEY=value lines collect into a field map, and each later
 * CASE= line, like the end of the file, hands the gathered fields to finish. A TEXT= line opens an
 * armored block that runs to END-TEXT. finish builds the header, plain and container, checking the
 * plain against any digest or length the file gives.
 */
#include "tests/modern/modern_vectors.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "cipher/sha256.h"
#include "tests/support/test_paths.h"

namespace svk::test {

namespace {

// The vector file describes long plains by a rule instead of their bytes.
std::string plainByRule(const std::string& rule) {
    std::string out;
    // rfind(…, 0) == 0 tests for a prefix, so the rule may go on with "then one byte 0x78", giving
    // 4097 bytes instead of 4096.
    if (rule.rfind("the bytes 0 to 255, sixteen times", 0) == 0) {
        for (int k = 0; k < 16; ++k)
            for (int b = 0; b < 256; ++b) out.push_back(static_cast<char>(b));
        if (rule.find("then one byte 0x78") != std::string::npos) out.push_back('\x78');
    } else if (rule == "the ASCII digits 0123456789 repeated, 9000 bytes") {
        for (int i = 0; i < 9000; ++i) out.push_back(static_cast<char>('0' + i % 10));
    } else {
        // An unknown rule fails the test but still returns an empty plain, so reading goes on.
        ADD_FAILURE() << "unknown plain rule: " << rule;
    }
    return out;
}

std::string toUpper(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

template <std::size_t N>
std::array<std::uint8_t, N> fixedBytes(const std::string& hex) {
    std::string bytes = fromHex(hex);
    std::array<std::uint8_t, N> out{};
    EXPECT_EQ(bytes.size(), N) << hex;
    std::copy_n(bytes.begin(), std::min(N, bytes.size()), out.begin());
    return out;
}

ModernVector finish(std::map<std::string, std::string>& f, const std::string& text) {
    ModernVector v;
    v.name = f["CASE"];
    v.password = f["PASSWORD"];
    // The E, T, M and P fields fill the parameters in that order. A missing field reads as an
    // empty string, on which std::stoul throws.
    v.header.parameters = {static_cast<unsigned>(std::stoul(f["E"])), static_cast<std::uint32_t>(std::stoul(f["T"])),
                           static_cast<std::uint32_t>(std::stoul(f["M"])), static_cast<unsigned>(std::stoul(f["P"]))};
    v.header.salt = fixedBytes<kModernSaltBytes>(f["SALT"]);
    v.header.noncePrefix = fixedBytes<kModernPrefixBytes>(f["PREFIX"]);
    // When both forms are present, PLAIN_RULE wins over PLAIN_HEX.
    v.plain = f.count("PLAIN_RULE") ? plainByRule(f["PLAIN_RULE"]) : fromHex(f["PLAIN_HEX"]);
    if (f.count("PLAIN_SHA256")) {
        // The digest is compared in upper case, so the file may write it in either case.
        EXPECT_EQ(Sha256Hex(v.plain), toUpper(f["PLAIN_SHA256"])) << v.name;
    }
    if (f.count("PLAIN_LEN")) {
        EXPECT_EQ(std::to_string(v.plain.size()), f["PLAIN_LEN"]) << v.name;
    }
    v.container = fromHex(f["CONTAINER_HEX"]);
    v.text = text;
    return v;
}

}  // namespace

std::vector<ModernVector> readModernVectors() {
    std::ifstream in(testDataDir() + "/modern.txt");
    EXPECT_TRUE(in.good());
    std::vector<ModernVector> out;
    std::map<std::string, std::string> fields;
    std::string text;
    bool inText = false;
    for (std::string line; std::getline(in, line);) {
        // Inside a text block every line is kept with its newline, blank and '#' lines included,
        // until END-TEXT.
        if (inText) {
            if (line == "END-TEXT") {
                inText = false;
            } else {
                text += line + "\n";
            }
            continue;
        }
        if (line.empty() || line[0] == '#') continue;
        // A CASE= line closes the record being gathered. The first one finds no fields yet and
        // only starts a record.
        if (line.rfind("CASE=", 0) == 0 && !fields.empty()) {
            out.push_back(finish(fields, text));
            fields.clear();
            text.clear();
        }
        if (line == "TEXT=") {
            inText = true;
            continue;
        }
        // "E=12 T=1 M=64 P=1" holds four fields on one line; the password may hold blanks.
        if (line.rfind("E=", 0) == 0) {
            std::istringstream split(line);
            // Each blank-separated part is split at its first '='.
            for (std::string part; split >> part;) fields[part.substr(0, part.find('='))] = part.substr(part.find('=') + 1);
            continue;
        }
        auto eq = line.find('=');
        // Other lines split at their first '=' only, so a value such as a password keeps blanks
        // and further '=' signs.
        if (eq != std::string::npos) fields[line.substr(0, eq)] = line.substr(eq + 1);
    }
    // The last record has no CASE= after it and is closed here.
    if (!fields.empty()) out.push_back(finish(fields, text));
    EXPECT_EQ(out.size(), 6u);
    return out;
}

ModernHeader quickHeader(unsigned chunkExponent) {
    ModernHeader h;
    h.parameters = {chunkExponent, 1, 8, 1};
    // A fixed salt and prefix make sealing repeat, and the nonce test reads the 0xC0-upward prefix
    // back. The parameters ask for 1 pass and 8 KiB.
    for (std::size_t i = 0; i < h.salt.size(); ++i) h.salt[i] = static_cast<std::uint8_t>(0x30 + i);
    for (std::size_t i = 0; i < h.noncePrefix.size(); ++i) h.noncePrefix[i] = static_cast<std::uint8_t>(0xC0 + i);
    return h;
}

std::string patternBytes(std::size_t size, unsigned seed) {
    // Seeded mt19937 gives the same bytes for the same size and seed. Each 32-bit draw is cut to
    // its low byte.
    std::mt19937 random(seed);
    std::string out(size, '\0');
    for (auto& c : out) c = static_cast<char>(random());
    return out;
}

}  // namespace svk::test
