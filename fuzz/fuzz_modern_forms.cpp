// Any bytes as forms.svk, and as the list it seals once opened. No crash, no memory beyond the
// input's size, no key derived for a header outside what the record allows, and a list that
// reads whole is written back to the same entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "store/modern_forms.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);

    svk::ModernListReadResult list = svk::parseModernListBytes(input);
    if (list.entries.size() > size / 24) std::abort();  // each entry takes six length fields
    if (list.complete) {
        svk::ModernListReadResult again = svk::parseModernListBytes(svk::formModernListBytes(list.entries, list.generation));
        if (!again.complete || again.entries != list.entries) std::abort();
    }

    // A record naming cheap parameters: a file whose header asks for others is refused before
    // any derivation, and one that matches costs a cheap one.
    static const svk::ModernStoreRecord record = [] {
        std::unique_ptr<svk::ModernStoreKey> key;
        svk::newModernStoreKey("fuzz", {svk::kModernWriterParameters.chunkExponent, 1, 8, 1}, key);
        return key ? svk::recordOfModernStoreKey(*key) : svk::ModernStoreRecord{};
    }();
    svk::ModernFormsOpenResult opened = svk::openModernForms(input, "fuzz", record);
    if (opened.status == svk::ModernStatus::Ok && opened.entries.size() > size / 24) std::abort();
    return 0;
}
