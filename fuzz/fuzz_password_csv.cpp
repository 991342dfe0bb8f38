// Any bytes as a CSV file to import: the record reader and the recognition of the exports. No
// crash, no record beyond the field limit, records written again read back the same, and
// entries read from a file are written by our export to something that imports as the same
// entries; the KeePass and Chromium forms import back as one entry per distinct password, with
// the same names.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "store/csv.h"
#include "store/password_csv.h"
#include "platform/core/text_encoding.h"

namespace {

bool allUtf8(const svk::StoredPassword& e) {
    for (const std::string* f : {&e.login, &e.encryptionPassword, &e.decryptionPassword, &e.url})
        if (svk::utf8FromText(*f) != *f) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);

    svk::CsvReader reader(input);
    std::vector<std::string> row;
    std::string written;
    std::vector<std::vector<std::string>> rows;
    while (reader.next(row)) {
        if (row.empty() || row.size() > svk::kMaxCsvFields) std::abort();
        written += svk::csvRecord(row);
        rows.push_back(row);
    }
    if (reader.problem().empty()) {
        svk::CsvReader again(written);
        std::size_t i = 0;
        while (again.next(row))
            if (i >= rows.size() || row != rows[i++]) std::abort();
        if (!again.problem().empty() || i != rows.size()) std::abort();
    }

    svk::PasswordCsvRead read = svk::readPasswordCsv(input);
    // Every entry names the line its row begins on, in file order.
    if (read.rowLines.size() != read.entries.size() || read.leftOut.size() != read.entries.size()) std::abort();
    for (std::size_t i = 0; i < read.rowLines.size(); ++i)
        if (read.rowLines[i] < 2 || (i > 0 && read.rowLines[i] <= read.rowLines[i - 1])) std::abort();
    if (!read.ok) return 0;
    bool comparable = true;
    for (const svk::StoredPassword& e : read.entries) {
        if (e.encryptionPassword.empty() && e.decryptionPassword.empty()) std::abort();
        comparable = comparable && allUtf8(e);
    }
    svk::PasswordCsvRead back = svk::readPasswordCsv(svk::formPasswordCsv(read.entries));
    if (!back.ok || back.format != svk::PasswordCsvFormat::Ours || back.entries.size() != read.entries.size())
        std::abort();
    if (comparable && back.entries != read.entries) std::abort();

    for (auto format : {svk::PasswordExportFormat::KeePass, svk::PasswordExportFormat::Chromium}) {
        svk::PasswordCsvRead other = svk::readPasswordCsv(svk::formPasswordCsv(read.entries, format));
        std::size_t rows = 0;
        for (const svk::StoredPassword& e : read.entries)
            rows += e.encryptionPassword == e.decryptionPassword ? 1 : 2;
        if (!other.ok || other.entries.size() + static_cast<std::size_t>(other.withoutPassword) != rows) std::abort();
        // Names come back as they were unless the foreign form trims them or they were empty.
        if (!comparable) continue;
        std::size_t j = 0;
        for (const svk::StoredPassword& e : read.entries) {
            for (int row = e.encryptionPassword == e.decryptionPassword ? 1 : 2; row > 0 && j < other.entries.size(); --row) {
                const svk::StoredPassword& o = other.entries[j];
                const std::string& password = row == 2 || e.encryptionPassword == e.decryptionPassword
                                                  ? e.encryptionPassword : e.decryptionPassword;
                if (password.empty()) continue;  // a row without a password is skipped
                ++j;
                if (o.encryptionPassword != password || o.decryptionPassword != password) std::abort();
                const bool plain = !e.login.empty() && e.login.find_first_of(" \t\r\n\v\f") == std::string::npos;
                if (plain && o.login != e.login) std::abort();
            }
        }
        if (j != other.entries.size()) std::abort();
    }
    return 0;
}
