// GoogleTest main for widget tests: one QApplication for the whole run (offscreen unless the
// environment names another platform, as the X11 tests under Xvfb do), with the tests' own fonts
// and the program's font choice.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <cstring>

#include "tests/support/test_fonts.h"
#include "ui/program_fonts.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no application (and may run without a display).
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0) return RUN_ALL_TESTS();
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    svk::test::useTestFontEnvironment();
    QApplication app(argc, argv);
    svk::ui::useProgramFonts();
    return RUN_ALL_TESTS();
}
