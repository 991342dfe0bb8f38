/*
 * Decides whether a header's Argon2 cost is far above the writer's own, and builds the warning
 * text for it. modernKeyCostWarning parses the data and returns text only for a modern header
 * whose memory or passes exceed the modest limits.
 */
#include "cipher/modern_key_cost.h"

namespace svk {
namespace {

// Rounds up to whole MiB: 1025 KiB gives "2 MiB", and 65536 KiB gives "64 MiB".
std::string mebibytes(std::uint32_t kib) { return std::to_string((kib + 1023) / 1024) + " MiB"; }

std::string passesText(std::uint32_t passes) {
    return std::to_string(passes) + (passes == 1 ? " pass" : " passes");
}

}  // namespace

bool modernKeyCostIsHigh(const ModernParameters& parameters) {
    // Either limit is enough: 1 GiB (1048576 KiB) is above 262144 KiB, so it counts as high
    // whatever the passes.
    return parameters.memoryKiB > kModernModestMemoryKiB || parameters.passes > kModernModestPasses;
}

std::string modernKeyCostText(const ModernParameters& parameters, ModernSubject subject) {
    return std::string(subject == ModernSubject::File ? "This file" : "This text") + " asks for " +
           mebibytes(parameters.memoryKiB) + " of memory and " + passesText(parameters.passes) +
           " to derive its key, far more than this program uses (" + mebibytes(kModernWriterParameters.memoryKiB) +
           " and " + passesText(kModernWriterParameters.passes) +
           "). Every try of a password takes that memory and may take long.";
}

std::optional<std::string> modernKeyCostWarning(std::string_view data, ModernSubject subject) {
    const std::optional<ModernHeader> header = parseModernHeader(data);
    if (!header || !modernKeyCostIsHigh(header->parameters)) return std::nullopt;
    return modernKeyCostText(header->parameters, subject);
}

}  // namespace svk
