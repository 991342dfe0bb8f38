// The password generator: the groups, the band rule with its shares, lengths, and the system's
// random source behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <random>
#include <set>

#include "cipher/password_generator.h"

namespace svk {
namespace {

// Deterministic draws for the statistics: a seeded engine, reduced without bias.
class SeededSource : public RandomSource {
public:
    explicit SeededSource(std::uint32_t seed) : engine_(seed) {}
    std::optional<std::uint32_t> below(std::uint32_t n) override { return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(engine_); }

private:
    std::mt19937 engine_;
};

// Draws given one by one, checked against the range they are asked in.
class ScriptedSource : public RandomSource {
public:
    explicit ScriptedSource(std::deque<std::pair<std::uint32_t, std::uint32_t>> draws) : draws_(std::move(draws)) {}
    std::optional<std::uint32_t> below(std::uint32_t n) override {
        EXPECT_FALSE(draws_.empty());
        if (draws_.empty()) return 0;
        auto [range, value] = draws_.front();
        draws_.pop_front();
        EXPECT_EQ(n, range);
        return value;
    }
    bool usedUp() const { return draws_.empty(); }

private:
    std::deque<std::pair<std::uint32_t, std::uint32_t>> draws_;
};

int countIf(const std::string& s, int (*is)(int)) {
    return static_cast<int>(std::count_if(s.begin(), s.end(), [is](char c) { return is(static_cast<unsigned char>(c)) != 0; }));
}

TEST(PasswordGenerator, BandsPickTheFirstGroupThatIsOnInTheirOrder) {
    struct Case {
        GeneratorGroups groups;
        std::uint32_t band;  // draw out of 31
        std::uint32_t range;  // the character draw that follows
        std::uint32_t value;
        char expected;
    };
    const Case cases[] = {
        // all on: the band's first group
        {{true, true, true}, 0, 26, 0, 'a'},
        {{true, true, true}, 12, 26, 25, 'z'},
        {{true, true, true}, 13, 26, 0, 'A'},
        {{true, true, true}, 25, 26, 25, 'Z'},
        {{true, true, true}, 26, 10, 0, '0'},
        {{true, true, true}, 30, 10, 9, '9'},
        // capitals off: the middle band passes to digits, so digits hold 18 of 31 draws
        {{true, false, true}, 13, 10, 4, '4'},
        {{true, false, true}, 0, 26, 2, 'c'},
        // letters off: the first band passes to capitals, the last to capitals after digits
        {{false, true, true}, 5, 26, 1, 'B'},
        {{false, true, false}, 30, 26, 7, 'H'},
        // digits only: every band ends in digits
        {{false, false, true}, 3, 10, 7, '7'},
        {{false, false, true}, 20, 10, 1, '1'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("expected ") + c.expected);
        ScriptedSource source({{31, c.band}, {c.range, c.value}});
        EXPECT_EQ(GeneratePassword(1, c.groups, source).value(), std::string(1, c.expected));
        EXPECT_TRUE(source.usedUp());
    }
}

TEST(PasswordGenerator, OnlyTheChosenGroupsAppear) {
    SeededSource source(7);
    const std::string digits = GeneratePassword(2000, {false, false, true}, source).value();
    EXPECT_EQ(countIf(digits, isdigit), 2000);
    const std::string capitals = GeneratePassword(2000, {false, true, false}, source).value();
    EXPECT_EQ(countIf(capitals, isupper), 2000);
    const std::string letters = GeneratePassword(2000, {true, false, false}, source).value();
    EXPECT_EQ(countIf(letters, islower), 2000);
    const std::string noDigits = GeneratePassword(2000, {true, true, false}, source).value();
    EXPECT_EQ(countIf(noDigits, isalpha), 2000);
    // Every character of a group turns up.
    EXPECT_EQ(std::set<char>(digits.begin(), digits.end()).size(), 10u);
    EXPECT_EQ(std::set<char>(capitals.begin(), capitals.end()).size(), 26u);
}

TEST(PasswordGenerator, BandSharesOverManyDraws) {
    constexpr int kLength = 62000;
    struct Case {
        GeneratorGroups groups;
        double letters, capitals, digits;  // expected shares
    };
    const Case cases[] = {
        {{true, true, true}, 26.0 / 62, 26.0 / 62, 10.0 / 62},
        {{true, false, true}, 26.0 / 62, 0, 36.0 / 62},
        {{false, true, true}, 0, 52.0 / 62, 10.0 / 62},  // the first band passes on to capitals
        {{true, true, false}, 36.0 / 62, 26.0 / 62, 0},  // last band passes on to letters
    };
    for (const Case& c : cases) {
        SeededSource source(12345);
        const std::string password = GeneratePassword(kLength, c.groups, source).value();
        ASSERT_EQ(password.size(), static_cast<std::size_t>(kLength));
        // About 6 standard deviations of a share near 1/2 at this length.
        constexpr double kTolerance = 0.012;
        EXPECT_NEAR(countIf(password, islower) / double(kLength), c.letters, kTolerance);
        EXPECT_NEAR(countIf(password, isupper) / double(kLength), c.capitals, kTolerance);
        EXPECT_NEAR(countIf(password, isdigit) / double(kLength), c.digits, kTolerance);
    }
}

TEST(PasswordGenerator, LengthsAndNoGroup) {
    SeededSource source(1);
    EXPECT_EQ(GeneratePassword(0, {}, source).value(), "");
    EXPECT_EQ(GeneratePassword(-3, {}, source).value(), "");
    EXPECT_EQ(GeneratePassword(5, {false, false, false}, source).value(), "");
    EXPECT_EQ(GeneratePassword(100, {}, source).value().size(), 100u);

    const struct {
        int typed, limit, kept;
    } clamps[] = {{0, 100, 1}, {-5, 100, 1}, {150, 100, 100}, {150, 32, 32}, {33, 32, 32}, {32, 32, 32}, {1, 32, 1}, {57, 100, 57}};
    for (const auto& c : clamps) EXPECT_EQ(clampGeneratorLength(c.typed, c.limit), c.kept) << c.typed << " " << c.limit;
}

TEST(PasswordGenerator, ASourceThatRunsDryGivesNoPassword) {
    // Draws run out in the middle of the third character: nothing of a half-made password is given.
    class DrySource : public RandomSource {
    public:
        std::optional<std::uint32_t> below(std::uint32_t) override {
            if (left_ == 0) return std::nullopt;
            --left_;
            return 0;
        }

    private:
        int left_ = 5;
    } source;
    EXPECT_EQ(GeneratePassword(8, {true, true, true}, source), std::nullopt);
}

TEST(PasswordGenerator, SystemSourceGivesDifferentPasswordsEveryTime) {
    // Two generations at once differ: the draws do not depend on the time.
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        std::string p = GeneratePassword(16, {true, true, true}).value();
        ASSERT_EQ(p.size(), 16u);
        EXPECT_EQ(countIf(p, isalnum), 16);
        seen.insert(p);
    }
    EXPECT_EQ(seen.size(), 50u);
}

TEST(RandomSource, BelowStaysInRangeAndCoversIt) {
    EXPECT_EQ(randomBelow(1).value(), 0u);
    EXPECT_EQ(randomBelow(0).value(), 0u);
    std::set<std::uint32_t> values;
    for (int i = 0; i < 2000; ++i) {
        std::uint32_t v = randomBelow(7).value();
        ASSERT_LT(v, 7u);
        values.insert(v);
    }
    EXPECT_EQ(values.size(), 7u);
    // The top of the range is reachable (the rejection bound is right for large n too).
    const std::uint32_t big = 0xC0000000u;
    bool high = false;
    for (int i = 0; i < 200 && !high; ++i) {
        std::uint32_t v = randomBelow(big).value();
        ASSERT_LT(v, big);
        high = v >= 0x80000000u;
    }
    EXPECT_TRUE(high);
}

}  // namespace
}  // namespace svk
