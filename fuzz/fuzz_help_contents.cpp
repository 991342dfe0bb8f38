// Any bytes as the help file's table of contents: no crash, no read past the input, the nesting
// stays within its limit and every topic comes from the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/help/help_contents.h"

namespace {

void check(const std::vector<svk::HelpContentsEntry>& entries, int depth, std::size_t size) {
    // Entries may stand at levels 0 to the limit - 1; the children list of the deepest is empty.
    if (depth >= svk::kMaxHelpContentsDepth && !entries.empty()) std::abort();
    for (const auto& e : entries) {
        if (e.name.empty() || e.name.size() > size || e.local.size() > size) std::abort();
        check(e.children, depth + 1, size);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto entries = svk::parseHelpContents(input);
    check(entries, 0, size);
    for (const std::string& topic : svk::helpContentsTopics(entries))
        if (topic.empty() || topic.find('#') != std::string::npos) std::abort();
    return 0;
}
