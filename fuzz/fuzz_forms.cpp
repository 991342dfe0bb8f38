// Any bytes as forms.dat, in both variants: the plain reader and the reader of the decrypted
// text. No crash, no memory beyond the input's size, and whatever reads whole is written back to
// something that reads as the same entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "store/forms_file.h"
#include "store/forms_text.h"
#include "store/storable_entry.h"

namespace {

bool hasSeparator(const svk::StoredPassword& e) {
    for (const std::string* f : {&e.login, &e.encryptionPassword, &e.decryptionPassword, &e.url,
                                 &e.defaultForEncryption, &e.defaultForDecryption})
        if (f->find(svk::kStoreSeparator) != std::string::npos) return true;
    return false;
}

bool keptByBothVariants(const std::vector<svk::StoredPassword>& entries) {
    for (const svk::StoredPassword& e : entries)
        for (const std::string* f : {&e.login, &e.encryptionPassword, &e.decryptionPassword, &e.url,
                                     &e.defaultForEncryption, &e.defaultForDecryption})
            if (svk::storeFault(*f) != svk::TextFault::None) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);

    svk::FormsReadResult plain = svk::readPlainForms(input);
    if (plain.entries.size() > size / 12) std::abort();  // each entry takes three length fields
    if (plain.status == svk::FormsReadStatus::Complete) {
        svk::FormsReadResult again = svk::readPlainForms(svk::writePlainForms(plain.entries));
        if (again.status != svk::FormsReadStatus::Complete || again.entries != plain.entries) std::abort();
        // Entries the store check accepts come back from the encrypted variant's text unchanged.
        if (keptByBothVariants(plain.entries)) {
            svk::StoreTextReadResult text = svk::parseStoreText(svk::formStoreText(plain.entries));
            if (!text.complete || text.entries != plain.entries) std::abort();
        }
    }

    svk::StoreTextReadResult text = svk::parseStoreText(input);
    if (text.complete) {
        for (const svk::StoredPassword& e : text.entries)
            if (hasSeparator(e)) std::abort();  // a field ends at the first separator
        svk::StoreTextReadResult again = svk::parseStoreText(svk::formStoreText(text.entries));
        if (!again.complete || again.entries != text.entries) std::abort();
    }
    return 0;
}
