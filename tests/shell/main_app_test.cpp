// Start-up without an installation record: one error, no window, no lock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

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

}  // namespace
}  // namespace svk
