/*
 * Inspects the first bytes of a file given for decryption, before a password is asked, for three
 * uses: choosing the reader, sorting a file into encrypted or not, and warning about a costly key
 * derivation. Each function reads from offset zero with readAt. A source that cannot be opened or
 * read gets the least committal answer: the compatible reader, Unknown, or no warning.
 */
#include "jobs/decryption_format.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "cipher/encrypted_text.h"

#include "cipher/modern_chunks.h"
#include "cipher/modern_header.h"
#include "cipher/modern_key_cost.h"

namespace svk {

DecryptionFormat detectDecryptionFormat(const FileJob& job) {
    char start[kModernHeaderBytes];
    std::size_t got = 0;
    int cause = 0;
    // A short file still gets parsed: got may be below kModernHeaderBytes, and parseModernHeader
    // decides on what was read.
    if (!job.source().isOpen() || !readAt(job.source(), start, sizeof start, 0, got, cause))
        return DecryptionFormat::Compatible;
    const auto header = parseModernHeader(std::string_view(start, got));
    if (!header) return DecryptionFormat::Compatible;
    const std::int64_t length = fileLength(job.source(), cause);
    if (length < 0) return DecryptionFormat::Compatible;  // the compatible reader reports it as before
    // A modern header whose file length allows no chunk layout for its chunk exponent is refused
    // here, so neither reader gets it.
    if (!layoutForContainer(static_cast<std::uint64_t>(length), header->parameters.chunkExponent))
        return DecryptionFormat::Refused;
    return DecryptionFormat::Modern;
}

SourceLook lookAtDecryptionSource(const std::string& path) {
    int cause = 0;
    const File file = openForReading(path, cause);
    if (!file.isOpen()) return SourceLook::Unknown;
    // One read serves both checks, so the buffer is as long as the larger of the two header
    // limits.
    char start[std::max(kFileHeaderLimit, kModernHeaderBytes)];
    std::size_t got = 0;
    const std::int64_t length = fileLength(file, cause);
    if (length < 0 || !readAt(file, start, sizeof start, 0, got, cause)) return SourceLook::Unknown;
    if (parseModernHeader(std::string_view(start, std::min(got, kModernHeaderBytes)))) return SourceLook::Encrypted;
    // The compatible header is the text before the first zero byte, within kFileHeaderLimit. For
    // example, a zero at byte 0 gives a text of 0 and Unknown, and 256 bytes read with no zero
    // give 256.
    const void* zero = std::memchr(start, 0, std::min(got, kFileHeaderLimit));
    const std::size_t text = zero != nullptr ? static_cast<std::size_t>(static_cast<const char*>(zero) - start)
                                             : std::min(got, kFileHeaderLimit);
    if (text == 0) return SourceLook::Unknown;
    return ParseEncryptedFileHeader(std::string(start, text), length) ? SourceLook::Encrypted
                                                                        : SourceLook::NotEncrypted;
}

std::optional<std::string> modernFileKeyCostWarning(const FileJob& job) {
    char start[kModernHeaderBytes];
    std::size_t got = 0;
    int cause = 0;
    if (!job.source().isOpen() || !readAt(job.source(), start, sizeof start, 0, got, cause)) return std::nullopt;
    return modernKeyCostWarning(std::string_view(start, got), ModernSubject::File);
}

}  // namespace svk
