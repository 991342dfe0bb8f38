#pragma once
// The widget tests' font environment: a private fontconfig file that lists only the folder of the
// fonts the program depends on (tests/support/fonts/dejavu-only.conf.in), so what the tests measure
// is the same on a desktop with more fonts installed. SVK_TEST_FONTCONFIG names another file: the
// suites run again with other-defaults.conf, and a developer can point it at a desktop's own.
namespace svk::test {

// Before the QApplication exists (fontconfig reads its file once): points FONTCONFIG_FILE at the
// tests' file. Programs the tests start inherit it.
void useTestFontEnvironment();

}  // namespace svk::test
