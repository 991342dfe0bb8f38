// Start-up without an installation record: one error, no window, no lock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "shell/main_app.h"
#include "tests/support/recording_seam.h"
#include "tests/support/test_paths.h"

namespace svk {
namespace {

// Points a variable of the environment elsewhere for the scope.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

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
