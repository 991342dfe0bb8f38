// Silvervaultkeeperstudio.conf: reading key=value lines, changing keys while keeping everything
// else, and replacing the file whole.
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/core/atomic_file.h"
#include "store/app_config.h"
#include "store/clipboard_lifetime.h"
#include "store/encryption_format.h"
#include "tests/store/store_fixtures.h"
#include "tests/support/test_paths.h"

namespace svk {
namespace {

TEST(AppConfig, ReadsKeysAndKeepsOtherLinesOnWrite) {
    // The lines mix CRLF and LF ends, a blank line, a line without '=', a key given twice, a blank
    // key, a doubled CR and a last line with no line end.
    const std::string text =
        "# written by hand\r\n"
        "update.server = example.test:8080 \r\n"
        "\n"
        "no equals sign here\n"
        "future.key=kept as it is\n"
        "format=compatible\n"
        "format=modern\n"
        "  = no key\n"
        "stray.cr = x \r\r\n"
        "last.line=without line end";
    AppConfig config(text);
    // Spaces around key and value are trimmed, and so is the CR of a CRLF line.
    EXPECT_EQ(config.get("update.server"), "example.test:8080");
    EXPECT_EQ(config.get("format"), "modern");  // the last line of a key counts
    EXPECT_EQ(config.get("last.line"), "without line end");
    // " x \r\r" reads as "x": both CRs and the spaces are dropped.
    EXPECT_EQ(config.get("stray.cr"), "x");
    // A line without '=' defines no key, and the blank key of "  = no key" cannot be looked up.
    EXPECT_FALSE(config.get("no equals sign here"));
    EXPECT_FALSE(config.get(""));
    // The second argument is returned when the key is absent.
    EXPECT_EQ(config.get("update.web", "fallback"), "fallback");

    // set rewrites every existing line of the key in place, which is why both format lines read
    // "compatible" below.
    EXPECT_TRUE(config.set("format", "compatible"));
    EXPECT_TRUE(config.set("update.web", "www.example.test"));
    // Keys with '=', values with a line break and blank keys are refused, and the text is left as
    // it was.
    EXPECT_FALSE(config.set("bad=key", "x"));
    EXPECT_FALSE(config.set("key", "two\nlines"));
    EXPECT_FALSE(config.set("  ", "x"));
    // Unknown keys, comments, the line without '=' and the spaces are kept; each line end becomes
    // LF, so "\r\r\n" keeps one CR; the last line gains an LF; the new key is appended at the end.
    EXPECT_EQ(config.text(),
              "# written by hand\n"
              "update.server = example.test:8080 \n"
              "\n"
              "no equals sign here\n"
              "future.key=kept as it is\n"
              "format=compatible\n"
              "format=compatible\n"
              "  = no key\n"
              "stray.cr = x \r\n"
              "last.line=without line end\n"
              "update.web=www.example.test\n");
    // After remove, get finds nothing, though the key had two lines.
    config.remove("format");
    EXPECT_FALSE(config.get("format"));
    // Reparsing the written text keeps the other keys.
    EXPECT_EQ(AppConfig(config.text()).get("future.key"), "kept as it is");
}

TEST(AppConfig, LoadAndSave) {
    test::TempDir dir;
    const std::string path = appConfigPath(dir.path());
    // The configuration path is the folder plus a fixed file name.
    EXPECT_EQ(path, dir.path() + "/Silvervaultkeeperstudio.conf");

    AppConfig config;
    // A missing file is no error: load returns 0 and leaves the configuration empty.
    EXPECT_EQ(config.load(path), 0);  // missing: empty, defaults apply
    EXPECT_FALSE(config.get("update.server"));
    ASSERT_TRUE(config.set("update.server", "a.test"));
    ASSERT_EQ(config.save(path), 0);
    // The saved text is exactly key=value with an LF.
    EXPECT_EQ(test::readFileBytes(path), "update.server=a.test\n");

    AppConfig again;
    ASSERT_EQ(again.load(path), 0);
    EXPECT_EQ(again.get("update.server"), "a.test");

    // Too large to be ours, or not a file: an error, and nothing from it.
    ASSERT_EQ(writeFileAtomically(path, std::string(kMaxAppConfigSize + 1, '#')), 0);
    EXPECT_EQ(again.load(path), EFBIG);
    // The failed load also discards what the object held before, here "a.test".
    EXPECT_FALSE(again.get("update.server"));
    // Loading a directory returns EISDIR.
    EXPECT_EQ(again.load(dir.path()), EISDIR);
    // A failed save leaves the old file whole.
    EXPECT_EQ(config.save(dir.file("missing/Silvervaultkeeperstudio.conf")), ENOENT);
}

// The format of new encryptions: only the two names count; anything else is the default.
TEST(AppConfig, FormatChoice) {
    // Values are compared after trimming and case-sensitively; the last line of the key wins; a
    // commented line and an empty value give Compatible.
    struct Case {
        const char* text;
        EncryptionFormat format;
    };
    const Case cases[] = {
        {"", EncryptionFormat::Compatible},
        {"format=modern\n", EncryptionFormat::Modern},
        {"format = modern \r\n", EncryptionFormat::Modern},
        {"format=compatible\n", EncryptionFormat::Compatible},
        {"format=modern\nformat=compatible\n", EncryptionFormat::Compatible},
        {"format=Modern\n", EncryptionFormat::Compatible},
        {"format=\n", EncryptionFormat::Compatible},
        {"# format=modern\n", EncryptionFormat::Compatible},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(chosenEncryptionFormat(AppConfig(c.text)), c.format);
    }

    test::TempDir dir;
    // The folder overload reads the configuration file there; with none, the format is Compatible.
    EXPECT_EQ(chosenEncryptionFormat(dir.path()), EncryptionFormat::Compatible);  // no file
    AppConfig config("update.server=a.test\n");
    // chooseEncryptionFormat only sets the key in memory; the save below writes it.
    chooseEncryptionFormat(config, EncryptionFormat::Modern);
    ASSERT_EQ(config.save(appConfigPath(dir.path())), 0);
    EXPECT_EQ(chosenEncryptionFormat(dir.path()), EncryptionFormat::Modern);
    chooseEncryptionFormat(config, EncryptionFormat::Compatible);
    // Choosing Compatible writes the key explicitly rather than removing it, after the existing
    // line.
    EXPECT_EQ(config.text(), "update.server=a.test\nformat=compatible\n");
}

// How long a secret stays on the clipboard: whole seconds up to a day, 0 for never; anything else
// is the default of 30.
TEST(AppConfig, ClipboardClearChoice) {
    // Accepted are whole numbers from 0 to 86400 inclusive; 86401, a value too large for the type,
    // a negative number, exponent notation and an empty value give 30. The last line of the key
    // wins.
    struct Case {
        const char* text;
        int seconds;
    };
    const Case cases[] = {
        {"", 30},
        {"clipboard-clear-seconds=0\n", 0},
        {"clipboard-clear-seconds = 45 \r\n", 45},
        {"clipboard-clear-seconds=86400\n", 86400},
        {"clipboard-clear-seconds=86401\n", 30},
        {"clipboard-clear-seconds=99999999999\n", 30},
        {"clipboard-clear-seconds=-5\n", 30},
        {"clipboard-clear-seconds=1e3\n", 30},
        {"clipboard-clear-seconds=\n", 30},
        {"clipboard-clear-seconds=10\nclipboard-clear-seconds=20\n", 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(chosenClipboardClearSeconds(AppConfig(c.text)), c.seconds);
    }
    test::TempDir dir;
    // No file in the folder gives kDefaultClipboardClearSeconds.
    EXPECT_EQ(chosenClipboardClearSeconds(dir.path()), kDefaultClipboardClearSeconds);  // no file
    // A temporary configuration is saved straight into the folder and read back through the folder
    // overload.
    ASSERT_EQ(AppConfig("clipboard-clear-seconds=7\n").save(appConfigPath(dir.path())), 0);
    EXPECT_EQ(chosenClipboardClearSeconds(dir.path()), 7);
}

}  // namespace
}  // namespace svk
