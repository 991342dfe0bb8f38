/*
 * Decides, before an entry is stored or the list is saved, whether each text comes back unchanged
 * and whether the resulting forms file stays within the size that is read back. Texts are checked
 * for zero bytes and, where the encrypted variant applies, for the separator. Sizes are worked out
 * from the lengths of each entry's six texts. The plain variant adds a 4-byte length per text, the
 * encrypted variant adds a separator per text and rounds up to whole cipher blocks, and the modern
 * variant pads the list and seals it in chunks. The refusals for stored and imported entries check
 * the four user texts against both variants; the refusal before a save checks all six texts
 * against the target variant only.
 */
#include "store/storable_entry.h"

#include <utility>

#include "cipher/modern_chunks.h"
#include "cipher/modern_header.h"
#include "cipher/rijndael.h"
#include "store/forms_file.h"
#include "store/forms_text.h"
#include "store/stored_password_list.h"

namespace svk {

namespace {

// The texts of an entry with the words the record dialog uses for them; the marks last.
constexpr int kUserTexts = 4;
// Indices 0 to 3 are the texts the user types, so firstFault with kUserTexts skips the two marks.
// Any index above 4 yields defaultForDecryption.
std::pair<const std::string*, const char*> textsOf(const StoredPassword& e, int i) {
    switch (i) {
    case 0: return {&e.login, "user name/login"};
    case 1: return {&e.encryptionPassword, "password for encryption"};
    case 2: return {&e.decryptionPassword, "password for decryption"};
    case 3: return {&e.url, "address (Url)"};
    case 4: return {&e.defaultForEncryption, "default mark for encryption"};
    default: return {&e.defaultForDecryption, "default mark for decryption"};
    }
}
constexpr int kAllTexts = 6;

// Any fault other than ZeroByte gets the separator message; callers only pass faults that are not
// None.
std::string faultText(TextFault fault) {
    if (fault == TextFault::ZeroByte) return "holds a zero byte, which the stored passwords cannot keep";
    return "holds a blank followed by eight vertical bars (\"" + std::string(kStoreSeparator) +
           "\"), which the stored passwords cannot keep: it would come back with seven";
}

struct EntryFault {
    const char* field = nullptr;
    TextFault fault = TextFault::None;
};

// Returns the first faulty text in textsOf order. A result whose field is nullptr means none of
// the first `texts` texts is faulty.
EntryFault firstFault(const StoredPassword& e, int texts, TextFault (*check)(std::string_view)) {
    for (int i = 0; i < texts; ++i) {
        auto [text, name] = textsOf(e, i);
        if (TextFault fault = check(*text); fault != TextFault::None) return {name, fault};
    }
    return {};
}

std::uint64_t textsSize(const StoredPassword& e) {
    std::uint64_t size = 0;
    for (int i = 0; i < kAllTexts; ++i) size += textsOf(e, i).first->size();
    return size;
}

constexpr std::uint64_t kPlainTextOverhead = 4;  // the length in front of each text

// For example, six texts totalling 30 bytes take 30 + 6 × 4 = 54 bytes in the plain file.
std::uint64_t plainEntrySize(const StoredPassword& e) { return textsSize(e) + kAllTexts * kPlainTextOverhead; }
// Each text is followed by one separator, so 30 bytes of text take 30 plus six times the
// separator's length, before block padding.
std::uint64_t encryptedEntrySize(const StoredPassword& e) { return textsSize(e) + kAllTexts * kStoreSeparator.size(); }

std::uint64_t plainFixedSize() { return kFormsHeader.size() + 4; }
// The entry count is written as decimal digits followed by a separator. For example, 12 entries
// add 2 digits and one separator.
std::uint64_t encryptedFixedSize(std::size_t count) { return std::to_string(count).size() + kStoreSeparator.size(); }

// forms.svk: the list (magic, count, six length-prefixed texts per entry) padded, then sealed in
// chunks, each with its tag, behind the header. That is the size read back, not the list's.
std::uint64_t modernContainerSize(std::size_t count, std::uint64_t textBytes) {
    // Each of the six texts per entry carries a 4-byte length, hence count × 6 × 4. The total is
    // then rounded up to the padding: with a padding of 256, a list of 1000 bytes becomes 1024.
    const std::uint64_t list = kModernFormsMagic.size() + 8 + 4 + count * kAllTexts * 4 + textBytes;
    const std::uint64_t padded = (list + kModernFormsPadding - 1) / kModernFormsPadding * kModernFormsPadding;
    const auto layout = layoutForPlain(padded, kModernWriterParameters.chunkExponent);
    // When no chunk layout exists for that size, UINT64_MAX is returned, which exceeds any limit,
    // so the size check refuses.
    return layout ? layout->containerLength() : UINT64_MAX;
}

std::uint64_t wholeBlocks(std::uint64_t size) {
    // Rounds up to a multiple of the cipher block. With blocks of B bytes, 1 byte becomes B and B
    // + 1 becomes 2B; a multiple of B stays as it is.
    return (size + kRijndaelBlockBytes - 1) / kRijndaelBlockBytes * kRijndaelBlockBytes;
}

// The size of forms.dat in the list's variant once `replaced` (at `index`, or appended when
// index is count()) is `entries`.
std::uint64_t sizeWith(const StoredPasswordList& list, int index, const std::vector<StoredPassword>& entries) {
    // The entry at `index` is left out because it is being replaced; with index equal to count()
    // nothing is left out. The modern branch sums only text lengths, since modernContainerSize
    // adds the per-text overhead itself.
    if (list.storeMode == kStoreModern) {
        std::uint64_t texts = 0;
        std::size_t count = 0;
        for (int i = 0; i < list.count(); ++i)
            if (i != index) texts += textsSize(list.at(i)), ++count;
        for (const StoredPassword& e : entries) texts += textsSize(e), ++count;
        return modernContainerSize(count, texts);
    }
    const bool encrypted = list.storeMode == kStoreEncrypted;
    auto entrySize = encrypted ? encryptedEntrySize : plainEntrySize;
    std::uint64_t size = 0;
    std::size_t count = 0;
    for (int i = 0; i < list.count(); ++i) {
        if (i == index) continue;
        size += entrySize(list.at(i));
        ++count;
    }
    for (const StoredPassword& e : entries) {
        size += entrySize(e);
        ++count;
    }
    // In the encrypted variant the count and its separator are padded together with the entries,
    // so the block rounding is applied once, to the whole file.
    return encrypted ? wholeBlocks(encryptedFixedSize(count) + size) : plainFixedSize() + size;
}

std::string sizeText(std::uint64_t size, std::uint64_t limit, bool modern = false) {
    return std::string(modern ? "forms.svk" : "forms.dat") + " would take " + std::to_string(size) + " bytes, more than the " + std::to_string(limit) +
           " bytes that are read back";
}

}  // namespace

TextFault plainStoreFault(std::string_view text) {
    return text.find('\0') == std::string_view::npos ? TextFault::None : TextFault::ZeroByte;
}

TextFault storeFault(std::string_view text) {
    if (TextFault fault = plainStoreFault(text); fault != TextFault::None) return fault;
    // A zero byte is reported before the separator, so a text with both gets the ZeroByte message.
    return text.find(kStoreSeparator) == std::string_view::npos ? TextFault::None : TextFault::Separator;
}

std::uint64_t plainFormsSize(const std::vector<StoredPassword>& entries) {
    std::uint64_t size = plainFixedSize();
    for (const StoredPassword& e : entries) size += plainEntrySize(e);
    return size;
}

std::uint64_t encryptedFormsSize(const std::vector<StoredPassword>& entries) {
    std::uint64_t size = encryptedFixedSize(entries.size());
    for (const StoredPassword& e : entries) size += encryptedEntrySize(e);
    return wholeBlocks(size);
}

std::optional<StoreRefusal> refuseStoredEntry(const StoredPasswordList& list, const StoredPassword& entry, int index) {
    // The row number in the message is one-based, so index 0 reads as "Row 1".
    const std::string row = std::to_string(index + 1);
    // Only the four user texts are checked, and against storeFault whatever the list's mode, so
    // the entry would survive a later switch of variant. The size is then measured in the list's
    // current variant.
    if (EntryFault f = firstFault(entry, kUserTexts, storeFault); f.field != nullptr)
        return StoreRefusal{StoreRefusal::Reason::Text,
                            "Row " + row + ": the " + f.field + " " + faultText(f.fault) + "."};
    const std::uint64_t size = sizeWith(list, index, {entry});
    if (size > list.formsSizeLimit)
        return StoreRefusal{StoreRefusal::Reason::Size,
                            "Row " + row + " cannot be stored: " +
                                sizeText(size, list.formsSizeLimit, list.storeMode == kStoreModern) + "."};
    return std::nullopt;
}

std::optional<StoreRefusal> refuseImportedEntries(const StoredPasswordList& list,
                                                  const std::vector<StoredPassword>& added,
                                                  const std::vector<int>& rowLines) {
    for (std::size_t i = 0; i < added.size(); ++i) {
        if (EntryFault f = firstFault(added[i], kUserTexts, storeFault); f.field != nullptr) {
            // Falls back to "?" when `rowLines` has fewer lines than there are added entries.
            const std::string line = i < rowLines.size() ? std::to_string(rowLines[i]) : "?";
            return StoreRefusal{StoreRefusal::Reason::Text,
                                "in the row on line " + line + ", the " + f.field + " " + faultText(f.fault)};
        }
    }
    // Passing count() as the index keeps every existing entry and appends `added` after them.
    const std::uint64_t size = sizeWith(list, list.count(), added);
    if (size > list.formsSizeLimit)
        return StoreRefusal{StoreRefusal::Reason::Size,
                            "with its entries " + sizeText(size, list.formsSizeLimit)};
    return std::nullopt;
}

std::optional<std::string> refuseFormsSave(const std::vector<StoredPassword>& entries, int storeMode,
                                           std::uint64_t sizeLimit) {
    // Only the encrypted variant is checked for the separator; the plain and modern variants are
    // checked for zero bytes only. All six texts are checked, marks included.
    const bool encrypted = storeMode == kStoreEncrypted;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (EntryFault f = firstFault(entries[i], kAllTexts, encrypted ? storeFault : plainStoreFault);
            f.field != nullptr)
            return "The stored passwords were not saved: the " + std::string(f.field) + " in row " +
                   std::to_string(i + 1) + " " + faultText(f.fault) + ".";
    }
    const bool modern = storeMode == kStoreModern;
    // For the modern variant the figure computed here is replaced below with the sealed
    // container's size.
    std::uint64_t size = encrypted ? encryptedFormsSize(entries) : plainFormsSize(entries);
    if (modern) {
        std::uint64_t texts = 0;
        for (const StoredPassword& e : entries) texts += textsSize(e);
        size = modernContainerSize(entries.size(), texts);
    }
    if (size > sizeLimit) return "The stored passwords were not saved: " + sizeText(size, sizeLimit, modern) + ".";
    return std::nullopt;
}

}  // namespace svk
