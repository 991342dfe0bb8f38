#include "store/forms_file.h"

#include <algorithm>

#include "store/byte_reader.h"
#include "store/store_messages.h"

namespace svk {

namespace {

FormsReadResult damaged(FormsReadResult result, const ByteReader& in) {
    result.status = FormsReadStatus::Damaged;
    result.problem = in.failure() == ByteReader::Failure::LengthPastEnd
                         ? describeReadFailure(in)
                         : "it ends before its " + std::to_string(result.recordCount) + " records do";
    return result;
}

}  // namespace

FormsReadResult readPlainForms(std::string_view bytes) {
    FormsReadResult result;
    if (bytes.substr(0, kFormsHeader.size()) != kFormsHeader) {
        result.status = FormsReadStatus::WrongHeader;
        return result;
    }
    ByteReader in(bytes);
    in.skip(kFormsHeader.size());
    if (!in.i32(result.recordCount)) {
        result.status = FormsReadStatus::Damaged;
        result.problem = "it ends before its record count";
        return result;
    }
    const std::int32_t n = result.recordCount;
    if (n < 0) {
        result.status = FormsReadStatus::Damaged;
        result.problem = "its record count is negative (" + std::to_string(n) + ")";
        return result;
    }
    // Entries grow with what the file really holds, never with the count it claims; room for
    // them is made once (an entry takes at least 12 bytes), so no copy of short passwords stays
    // behind in storage the vector left.
    result.entries.reserve(std::min<std::size_t>(static_cast<std::size_t>(n), in.remaining() / 12));
    for (std::int32_t i = 0; i < n; ++i) {
        StoredPassword entry;
        if (!in.text(entry.login) || !in.text(entry.encryptionPassword) || !in.text(entry.url)) {
            entry.wipe();
            return damaged(std::move(result), in);
        }
        result.entries.push_back(std::move(entry));
    }
    if (!in.atEnd()) {
        for (StoredPassword& entry : result.entries)
            if (!in.text(entry.defaultForEncryption)) return damaged(std::move(result), in);
    }
    if (!in.atEnd()) {
        for (StoredPassword& entry : result.entries)
            if (!in.text(entry.decryptionPassword) || !in.text(entry.defaultForDecryption))
                return damaged(std::move(result), in);
    }
    // Nothing follows block 3. Bytes left over mean a record count smaller than the entries
    // written (or any other damage): read as complete, the next save would drop them for good.
    if (!in.atEnd()) {
        result.status = FormsReadStatus::Damaged;
        result.problem = leftOverText(in.remaining(), n);
        return result;
    }
    result.status = FormsReadStatus::Complete;
    return result;
}

std::string writePlainForms(const std::vector<StoredPassword>& entries) {
    ByteWriter out;
    std::size_t size = kFormsHeader.size() + 4;
    for (const StoredPassword& e : entries)
        for (const std::string* field : {&e.login, &e.encryptionPassword, &e.url, &e.defaultForEncryption,
                                         &e.decryptionPassword, &e.defaultForDecryption})
            size += 4 + field->size();
    out.reserve(size);
    out.raw(kFormsHeader);
    out.i32(static_cast<std::int32_t>(entries.size()));
    for (const StoredPassword& e : entries) {
        out.text(e.login);
        out.text(e.encryptionPassword);
        out.text(e.url);
    }
    for (const StoredPassword& e : entries) out.text(e.defaultForEncryption);
    for (const StoredPassword& e : entries) {
        out.text(e.decryptionPassword);
        out.text(e.defaultForDecryption);
    }
    return std::move(out.bytes());
}

}  // namespace svk
