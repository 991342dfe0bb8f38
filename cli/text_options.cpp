#include "cli/text_options.h"

#include <cstdio>

namespace svk::cli {

std::optional<EncryptionOptions> readEncryptionOptions(const Arguments& args) {
    EncryptionOptions out;
    if (auto passes = args.value(kPassesOption)) {
        auto n = parseIntInRange(*passes, 1, 10);
        if (!n) {
            std::fprintf(stderr, "--passes takes a number from 1 to 10.\n");
            return std::nullopt;
        }
        out.passes = *n;
    }
    if (args.has(kCheckOption) && args.has(kNoCheckOption)) {
        std::fprintf(stderr, "--check and --no-check exclude each other.\n");
        return std::nullopt;
    }
    if (args.has(kNoCheckOption)) out.check = false;
    return out;
}

}  // namespace svk::cli
