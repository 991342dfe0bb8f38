#pragma once
// The known answers of the modern format (tests/data/modern.txt, made by an independent
// implementation), and small helpers the modern tests share.
#include <string>
#include <vector>

#include "cipher/modern_header.h"

namespace svk::test {

struct ModernVector {
    std::string name;      // the CASE value
    std::string password;  // UTF-8
    ModernHeader header;
    std::string plain;
    std::string container;  // empty for the text case
    std::string text;       // the armored text of the text case, empty otherwise
};

std::vector<ModernVector> readModernVectors();

// Parameters that make Argon2 fast, for tests that are not about it.
ModernHeader quickHeader(unsigned chunkExponent = 12);

// Deterministic bytes of any length.
std::string patternBytes(std::size_t size, unsigned seed = 1);

}  // namespace svk::test
