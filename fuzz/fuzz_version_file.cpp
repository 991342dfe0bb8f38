// Any bytes as the update server's response: no crash, no read past the input, and the status
// only grows by what the texts and the message bring (the response is bounded, so is the status).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "update/update_texts.h"
#include "update/version_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view response(reinterpret_cast<const char*>(data), size);
    std::string status = "Connecting to www.fernbrook.test ...\r\n";
    std::string note;
    svk::concludeUpdateStatus(status, response, "Silvervaultkeeperstudio", "www.fernbrook.test", svk::kProductVersion,
                              &note);
    if (status.size() > size + 400 || note.size() > size) std::abort();
    if (auto file = svk::parseVersionFile(response)) {
        if (file->message.size() > size || file->records.size() > size / 4 + 1) std::abort();
        const svk::VersionRecord* latest = svk::latestRecord(*file);
        if ((latest == nullptr) != file->records.empty()) std::abort();
        for (const auto& record : file->records)
            if (latest->latest < record.latest) std::abort();
    }
    return 0;
}
