#pragma once
// Near misses of a genuine encrypted text or file: each changes one field of its header into
// something no writer of the layout produces, so that every front end can be shown to refuse it
// as not encrypted before a password is asked, and to write nothing.
#include <string>
#include <vector>

namespace svk::test {

struct HostileVariant {
    std::string name;
    std::string bytes;
};

// `encrypted`: a text or file in the current layout without check value, as we write it. For a
// file (`file`), also its body one byte longer and one byte shorter. Fails the test when
// `encrypted` is not such a text or file.
std::vector<HostileVariant> hostileHeaderVariants(const std::string& encrypted, bool file);

// A C source with three "*" after its 128th byte.
std::string cSourceWithStars();

}  // namespace svk::test
