#include "cipher/password_generator.h"

#include <algorithm>

namespace svk {

namespace {

enum Group { kLetter, kCapital, kDigit };

// The band's share out of 31 and the order in which it offers the groups.
struct Band {
    std::uint32_t upTo;  // band holds the draws below this value (out of 31)
    Group order[3];
};
constexpr Band kBands[] = {
    {13, {kLetter, kCapital, kDigit}},
    {26, {kCapital, kDigit, kLetter}},
    {31, {kDigit, kLetter, kCapital}},
};

bool isOn(Group g, const GeneratorGroups& groups) {
    switch (g) {
    case kLetter: return groups.letters;
    case kCapital: return groups.capitals;
    case kDigit: return groups.digits;
    }
    return false;
}

Group chooseGroup(const GeneratorGroups& groups, RandomSource& random) {
    const std::uint32_t u = random.below(31);
    const Band& band = *std::find_if(std::begin(kBands), std::end(kBands), [u](const Band& b) { return u < b.upTo; });
    for (Group g : band.order)
        if (isOn(g, groups)) return g;
    return kLetter;  // not reached: the caller made sure a group is on
}

char drawCharacter(Group g, RandomSource& random) {
    switch (g) {
    case kLetter: return static_cast<char>('a' + random.below(26));
    case kCapital: return static_cast<char>('A' + random.below(26));
    case kDigit: return static_cast<char>('0' + random.below(10));
    }
    return '?';
}

}  // namespace

int clampGeneratorLength(int length, int limit) { return std::clamp(length, 1, limit); }

std::string GeneratePassword(int length, GeneratorGroups groups, RandomSource& random) {
    std::string password;
    if (length < 1 || !groups.any()) return password;
    // Reserved up front so that growing never leaves copies of the password in freed memory.
    password.reserve(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i) password.push_back(drawCharacter(chooseGroup(groups, random), random));
    return password;
}

std::string GeneratePassword(int length, GeneratorGroups groups) {
    SystemRandomSource random;
    return GeneratePassword(length, groups, random);
}

}  // namespace svk
