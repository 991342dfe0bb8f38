#pragma once
// Random passwords from three character groups: lower-case letters, capital letters, digits.
//
// Each character first picks a group by one of three bands (shares 13/31, 13/31 and 5/31): the
// first group that is on in the band's order is taken, so with all groups on each of the 62
// characters is about equally likely, and a group that is off passes its band on. Then the
// character is drawn within the group. Every draw comes from a RandomSource: the system's
// cryptographic source in the program, so a password cannot be guessed from the time it was made.
#include <optional>
#include <string>

#include "platform/core/random.h"

namespace svk {

struct GeneratorGroups {
    bool letters = true;   // "a" to "z"
    bool capitals = true;  // "A" to "Z"
    bool digits = true;    // "0" to "9"

    bool any() const { return letters || capitals || digits; }
};

// The length box's limits: the generator dialog and the command line take up to 100, the page 32.
inline constexpr int kGeneratorDialogMaxLength = 100;
inline constexpr int kGeneratorPageMaxLength = 32;

// The length box's rule when it is left: below 1 becomes 1, above the limit becomes the limit.
int clampGeneratorLength(int length, int limit);

// Shown when no group is on; nothing is generated then.
inline constexpr char kNoGroupChosen[] = "Password can't be generated, as you haven't chosen any symbols.";
// Shown when the system has no random source; nothing is generated then.
inline constexpr char kNoRandomSourceForPassword[] =
    "The system's random source is not available. No password was generated.";

// `length` characters (none for a length below 1, or when no group is on). Nothing when the
// source runs dry: a password is never made from made-up draws.
std::optional<std::string> GeneratePassword(int length, GeneratorGroups groups, RandomSource& random);
// The same from the system's cryptographic random source.
std::optional<std::string> GeneratePassword(int length, GeneratorGroups groups);

}  // namespace svk
