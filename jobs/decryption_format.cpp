#include "jobs/decryption_format.h"

#include <string_view>

#include "cipher/modern_chunks.h"
#include "cipher/modern_header.h"
#include "cipher/modern_key_cost.h"

namespace svk {

DecryptionFormat detectDecryptionFormat(const FileJob& job) {
    char start[kModernHeaderBytes];
    std::size_t got = 0;
    int cause = 0;
    if (!job.source().isOpen() || !readAt(job.source(), start, sizeof start, 0, got, cause))
        return DecryptionFormat::Compatible;
    const auto header = parseModernHeader(std::string_view(start, got));
    if (!header) return DecryptionFormat::Compatible;
    const std::int64_t length = fileLength(job.source(), cause);
    if (length < 0) return DecryptionFormat::Compatible;  // the compatible reader reports it as before
    if (!layoutForContainer(static_cast<std::uint64_t>(length), header->parameters.chunkExponent))
        return DecryptionFormat::Refused;
    return DecryptionFormat::Modern;
}

std::optional<std::string> modernFileKeyCostWarning(const FileJob& job) {
    char start[kModernHeaderBytes];
    std::size_t got = 0;
    int cause = 0;
    if (!job.source().isOpen() || !readAt(job.source(), start, sizeof start, 0, got, cause)) return std::nullopt;
    return modernKeyCostWarning(std::string_view(start, got), ModernSubject::File);
}

}  // namespace svk
