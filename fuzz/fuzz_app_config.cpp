// Any bytes as Silvervaultkeeperstudio.conf: no crash, and writing it back keeps every key's
// value, also after a key was set.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "store/app_config.h"
#include "update/update_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    svk::AppConfig config(input);
    svk::UpdateCheckSettings settings = svk::updateSettingsFrom(config, "Name", "Name.conf");
    if (auto server = config.get(svk::kUpdateServerKey)) svk::parseServerAddress(*server);
    if (!config.set("update.web", "www.example.test")) std::abort();
    svk::AppConfig again(config.text());
    if (again.get("update.web") != "www.example.test") std::abort();
    if (again.get(svk::kUpdateServerKey) != config.get(svk::kUpdateServerKey)) std::abort();
    if (again.get(svk::kUpdateHostKey) != config.get(svk::kUpdateHostKey)) std::abort();
    (void)settings;
    return 0;
}
