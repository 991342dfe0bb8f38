// GoogleTest main for the tests against the X server that the test fixture started: the display
// is read from the fixture's state folder and the application uses the X11 back end.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/support/test_fonts.h"
#include "ui/program_fonts.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no X server.
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    std::string display;
    std::ifstream(SVK_X11_STATE "/display") >> display;
    if (display.empty()) {
        std::fprintf(stderr, "No X server: run the tests through ctest (the x11 fixture starts Xvfb).\n");
        return 1;
    }
    setenv("DISPLAY", display.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    svk::test::useTestFontEnvironment();
    QApplication app(argc, argv);
    svk::ui::useProgramFonts();
    return RUN_ALL_TESTS();
}
