// Start-up without an installation record: one error, no window, no lock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "shell/main_app.h"
#include "tests/support/recording_seam.h"
#include "tests/support/environment.h"
#include "tests/support/test_paths.h"

namespace svk {
namespace {

using test::ScopedEnvironment;

TEST(MainApp, WithoutInstallerRecordItSaysSoAndEnds) {
    test::TempDir home;
    ScopedEnvironment config("XDG_CONFIG_HOME", home.file("config"));
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", home.path());
    test::RecordingSeam seam;

    EXPECT_EQ(CMainApp().run(), 1);

    ASSERT_EQ(seam.messages().size(), 1u);
    const auto message = seam.messages()[0];
    EXPECT_EQ(message.caption, "Error");
    EXPECT_EQ(message.groupTitle, "");
    EXPECT_EQ(message.text, "Silvervaultkeeperstudio is not installed.");
    EXPECT_EQ(message.icon, 201);
    EXPECT_FALSE(std::filesystem::exists(home.file("Silvervaultkeeperstudio"))) << "no lock taken";
}

// The desktop program's one option: `--hot-key` with one of the four names, once; anything else
// is refused before the program starts (a desktop's shortcut with a typing error says so).
TEST(MainApp, ItsCommandLineIsAHotKeyOrNothing) {
    struct Case {
        std::vector<std::string> arguments;
        std::optional<std::string> hotKey;  // nullopt: refused
    };
    const Case cases[] = {
        {{}, ""},
        {{"--hot-key", "encrypt-and-replace"}, "encrypt-and-replace"},
        {{"--hot-key", "decrypt-and-copy"}, "decrypt-and-copy"},
        {{"--hot-key"}, std::nullopt},
        {{"--hot-key", "encrypt"}, std::nullopt},
        {{"--hot-key", "Encrypt-and-copy"}, std::nullopt},
        {{"--hot-key", "encrypt-and-copy", "--hot-key", "decrypt-and-copy"}, std::nullopt},
        {{"encrypt-and-copy"}, std::nullopt},
        {{"--hotkey", "encrypt-and-copy"}, std::nullopt},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& a : c.arguments) joined += a + " ";
        SCOPED_TRACE(joined);
        std::string error;
        const std::optional<ProgramArguments> parsed = parseProgramArguments(c.arguments, error);
        ASSERT_EQ(parsed.has_value(), c.hotKey.has_value()) << error;
        if (parsed) {
            EXPECT_EQ(parsed->hotKey, *c.hotKey);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

}  // namespace
}  // namespace svk
