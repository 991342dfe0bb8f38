#include "store/forms_text.h"

#include <algorithm>

#include "cipher/encrypted_text.h"
#include "store/store_messages.h"

namespace svk {

namespace {

constexpr std::string_view kShorterSeparator = " |||||||";

bool isDecimal(std::string_view text) {
    if (text.empty() || text.size() > 10) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

std::string escapeStoreField(std::string_view field) {
    std::string out(field);
    while (out.find(kStoreSeparator) != std::string::npos) {
        std::string next;
        next.reserve(out.size());
        std::size_t from = 0;
        for (std::size_t at; (at = out.find(kStoreSeparator, from)) != std::string::npos;
             from = at + kStoreSeparator.size()) {
            next.append(out, from, at - from);
            next.append(kShorterSeparator);
        }
        next.append(out, from, std::string::npos);
        secureWipe(out);
        out = std::move(next);
    }
    return out;
}

std::string formStoreText(const std::vector<StoredPassword>& entries) {
    // Escaping only shortens a field: the unescaped length is room enough, reserved once.
    std::size_t size = 20 + kStoreSeparator.size();
    for (const StoredPassword& e : entries)
        size += e.login.size() + e.encryptionPassword.size() + e.decryptionPassword.size() + e.url.size() +
                e.defaultForEncryption.size() + e.defaultForDecryption.size() + 6 * kStoreSeparator.size();
    std::string text;
    text.reserve(size);
    text = std::to_string(entries.size());
    text.append(kStoreSeparator);
    for (const StoredPassword& e : entries) {
        for (const std::string* field : {&e.login, &e.encryptionPassword, &e.decryptionPassword, &e.url,
                                         &e.defaultForEncryption, &e.defaultForDecryption}) {
            std::string escaped = escapeStoreField(*field);
            text.append(escaped);
            text.append(kStoreSeparator);
            secureWipe(escaped);
        }
    }
    return text;
}

StoreTextReadResult parseStoreText(std::string_view text) {
    StoreTextReadResult result;
    auto next = [&text](std::string_view& field) {
        std::size_t at = text.find(kStoreSeparator);
        if (at == std::string_view::npos) return false;
        field = text.substr(0, at);
        text.remove_prefix(at + kStoreSeparator.size());
        return true;
    };
    std::string_view count;
    if (!next(count) || !isDecimal(count)) {
        result.problem = "it does not start with a record count";
        return result;
    }
    // Clamped to the 32-bit range; a count larger than the text can hold runs out of fields below.
    result.recordCount = ParseDecimalNumber(count);
    // Room made once (an entry takes six separators): no short password is left in storage
    // the vector moved away from.
    if (result.recordCount > 0)
        result.entries.reserve(
            std::min<std::size_t>(static_cast<std::size_t>(result.recordCount), text.size() / (6 * kStoreSeparator.size())));
    for (std::int32_t i = 0; i < result.recordCount; ++i) {
        StoredPassword entry;
        std::string_view f[6];
        bool whole = true;
        for (auto& field : f) whole = whole && next(field);
        if (!whole) {
            result.problem = "it ends before its " + std::to_string(result.recordCount) + " records do";
            return result;
        }
        entry.login = f[0];
        entry.encryptionPassword = f[1];
        entry.decryptionPassword = f[2];
        entry.url = f[3];
        entry.defaultForEncryption = f[4];
        entry.defaultForDecryption = f[5];
        result.entries.push_back(std::move(entry));
    }
    // Only the blanks that pad the last 32-byte block may follow the last separator; anything
    // else is entries beyond the count (or other damage), which a save would drop for good.
    if (text.size() >= kRijndaelBlockBytes || text.find_first_not_of(' ') != std::string_view::npos) {
        result.problem = leftOverText(text.size(), result.recordCount);
        return result;
    }
    result.complete = true;
    return result;
}

}  // namespace svk
