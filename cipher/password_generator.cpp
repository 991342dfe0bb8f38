#include "cipher/password_generator.h"

#include <algorithm>

#include "cipher/secure_wipe.h"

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

std::optional<Group> chooseGroup(const GeneratorGroups& groups, RandomSource& random) {
    const std::optional<std::uint32_t> u = random.below(31);
    if (!u) return std::nullopt;
    const Band& band = *std::find_if(std::begin(kBands), std::end(kBands), [&](const Band& b) { return *u < b.upTo; });
    for (Group g : band.order)
        if (isOn(g, groups)) return g;
    return kLetter;  // not reached: the caller made sure a group is on
}

std::optional<char> drawCharacter(Group g, RandomSource& random) {
    const char first = g == kLetter ? 'a' : g == kCapital ? 'A' : '0';
    const std::optional<std::uint32_t> offset = random.below(g == kDigit ? 10 : 26);
    if (!offset) return std::nullopt;
    return static_cast<char>(first + static_cast<char>(*offset));
}

}  // namespace

int clampGeneratorLength(int length, int limit) { return std::clamp(length, 1, limit); }

std::optional<std::string> GeneratePassword(int length, GeneratorGroups groups, RandomSource& random) {
    std::string password;
    if (length < 1 || !groups.any()) return password;
    // Reserved up front so that growing never leaves copies of the password in freed memory.
    password.reserve(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i) {
        const std::optional<Group> group = chooseGroup(groups, random);
        const std::optional<char> c = group ? drawCharacter(*group, random) : std::nullopt;
        if (!c) {
            secureWipe(password);
            return std::nullopt;
        }
        password.push_back(*c);
    }
    return password;
}

std::optional<std::string> GeneratePassword(int length, GeneratorGroups groups) {
    SystemRandomSource random;
    return GeneratePassword(length, groups, random);
}

}  // namespace svk
