#include "tests/support/test_fonts.h"

#include <cstdlib>

namespace svk::test {

void useTestFontEnvironment() {
    const char* chosen = std::getenv("SVK_TEST_FONTCONFIG");
    const char* file = chosen != nullptr && *chosen != '\0' ? chosen : SVK_TEST_FONTCONFIG_DEFAULT;
    // Without the DejaVu folder at configure time the tests see the machine's own fonts.
    if (*file != '\0') ::setenv("FONTCONFIG_FILE", file, 1);
}

}  // namespace svk::test
