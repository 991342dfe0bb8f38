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
    // The built-in defaults name the reserved .invalid domain until a real server exists.
    for (const std::string& value : {defaultUpdateServer(), defaultUpdateHost(), defaultUpdateWeb()}) {
        auto address = parseServerAddress(value);
        ASSERT_TRUE(address) << value;
        EXPECT_TRUE(address->name.ends_with(".invalid")) << value;
    }
    UpdateCheckSettings defaults = updateSettingsFrom(AppConfig(), "Name");
    EXPECT_EQ(defaults.serverName + ":" + std::to_string(defaults.port),
              parseServerAddress(defaultUpdateServer())->name + ":" +
                  std::to_string(parseServerAddress(defaultUpdateServer())->port));
    EXPECT_EQ(defaults.requestHost, defaultUpdateHost());
    EXPECT_EQ(defaults.webAddress, defaultUpdateWeb());
    EXPECT_EQ(defaults.productName, "Name");

    UpdateCheckSettings chosen = updateSettingsFrom(
        AppConfig("update.server=10.0.0.7:8081\nupdate.host=files.example.test\nupdate.web=example.test/get\n"), "Name");
    EXPECT_EQ(chosen.serverName, "10.0.0.7");
    EXPECT_EQ(chosen.port, 8081);
    EXPECT_EQ(chosen.requestHost, "files.example.test");
    EXPECT_EQ(chosen.webAddress, "example.test/get");

    // Not an address: kept as a name, which then does not resolve.
    UpdateCheckSettings broken = updateSettingsFrom(AppConfig("update.server=host:99999\n"), "Name");
    EXPECT_EQ(broken.serverName, "host:99999");
}

}  // namespace
}  // namespace svk
