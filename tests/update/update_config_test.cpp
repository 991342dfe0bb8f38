// Where the update check goes: the server address forms, the configuration keys and their
// built-in defaults, which must reach nobody.
#include <gtest/gtest.h>

#include "store/app_config.h"
#include "update/update_config.h"

namespace svk {
namespace {

TEST(UpdateConfig, ServerAddressForms) {
    struct Case {
        const char* text;
        std::optional<ServerAddress> address;
    };
    const Case cases[] = {
        {"update.example.test", ServerAddress{"update.example.test", 80}},
        {"update.example.test:8080", ServerAddress{"update.example.test", 8080}},
        {"127.0.0.1:1", ServerAddress{"127.0.0.1", 1}},
        {"[::1]:65535", ServerAddress{"::1", 65535}},
        {"[::1]", ServerAddress{"::1", 80}},
        {"::1", ServerAddress{"::1", 80}},
        {"host:0", std::nullopt},
        {"host:65536", std::nullopt},
        {"host:", std::nullopt},
        {"host:8o", std::nullopt},
        {"host:-80", std::nullopt},
        {":80", std::nullopt},
        {"", std::nullopt},
        {"[]:80", std::nullopt},
        {"[::1]x", std::nullopt},
        {"two words", std::nullopt},
        {"http://host/", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto address = parseServerAddress(c.text);
        ASSERT_EQ(address.has_value(), c.address.has_value()) << c.text;
        if (!address) continue;
        EXPECT_EQ(address->name, c.address->name) << c.text;
        EXPECT_EQ(address->port, c.address->port) << c.text;
    }
}

TEST(UpdateConfig, KeysOverrideTheDefaults) {
    // No update server is built in until a real one exists (an old build folder may still hold the
    // earlier defaults under the reserved .invalid domain, which count as none).
    for (const std::string& value : {defaultUpdateServer(), defaultUpdateHost(), defaultUpdateWeb()})
        EXPECT_TRUE(isPlaceholderAddress(value)) << value;
    UpdateCheckSettings defaults = updateSettingsFrom(AppConfig(), "Name", "/x/Silvervaultkeeperstudio.conf");
    EXPECT_EQ(defaults.serverName, "");
    EXPECT_EQ(defaults.requestHost, "");
    EXPECT_EQ(defaults.webAddress, "");
    EXPECT_EQ(defaults.productName, "Name");
    EXPECT_EQ(defaults.configPath, "/x/Silvervaultkeeperstudio.conf");

    UpdateCheckSettings chosen = updateSettingsFrom(
        AppConfig("update.server=10.0.0.7:8081\nupdate.host=files.example.test\nupdate.web=example.test/get\n"), "Name", "");
    EXPECT_EQ(chosen.serverName, "10.0.0.7");
    EXPECT_EQ(chosen.port, 8081);
    EXPECT_EQ(chosen.requestHost, "files.example.test");
    EXPECT_EQ(chosen.webAddress, "example.test/get");

    // Not an address: kept as a name, which then does not resolve.
    UpdateCheckSettings broken = updateSettingsFrom(AppConfig("update.server=host:99999\n"), "Name", "");
    EXPECT_EQ(broken.serverName, "host:99999");

    // Placeholders are no server: the check says none is configured. A real server with
    // placeholder host and web address gets its own name in their place (at check time).
    for (const char* placeholder : {"", "update.fernbrook.invalid", "UPDATE.Example.INVALID:8080", "x.invalid.",
                                    "invalid"}) {
        EXPECT_EQ(updateSettingsFrom(AppConfig(std::string("update.server=") + placeholder + "\n"), "Name", "").serverName,
                  "")
            << placeholder;
    }
    UpdateCheckSettings partly = updateSettingsFrom(
        AppConfig("update.server=updates.example.test\nupdate.host=www.fernbrook.invalid\nupdate.web=\n"), "Name", "");
    EXPECT_EQ(partly.serverName, "updates.example.test");
    EXPECT_EQ(partly.requestHost, "");
    EXPECT_EQ(partly.webAddress, "");
    // Names that merely contain the word are real.
    EXPECT_FALSE(isPlaceholderAddress("invalid.example.test"));
    EXPECT_FALSE(isPlaceholderAddress("notinvalid"));
}

}  // namespace
}  // namespace svk
