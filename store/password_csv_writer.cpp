// The exports of the stored passwords: ours, and the KeePass and Chromium forms that other
// password managers and browsers import (store/password_csv.h).
#include <iterator>

#include "cipher/secure_wipe.h"
#include "platform/core/text_encoding.h"
#include "store/csv.h"
#include "store/login_parts.h"
#include "store/password_csv.h"

namespace svk {

namespace {

// KeePassX and KeePassXC quote every field and end lines with LF on every system; what the
// KeePass family's CSV importers take without asking.
constexpr CsvStyle kKeePassStyle{CsvStyle::Quoting::Always, "\n"};
constexpr const char* kKeePassColumns[] = {"Group", "Title", "Username", "Password", "URL", "Notes"};
// The group the entries land in on import: a manager files them together under a name the user
// knows, instead of spreading them over its top level.
constexpr char kKeePassGroup[] = "Silvervaultkeeperstudio";

// The Chromium browsers quote a field only when it holds a comma, a quote or a line break, and
// end lines with LF except on Windows.
constexpr CsvStyle kChromiumStyle{CsvStyle::Quoting::WhenNeeded, "\n"};
constexpr const char* kChromiumColumns[] = {"name", "url", "username", "password"};

// The rows of one entry, as UTF-8 fields in the format's column order. Built field by field: an
// initializer list, or a moved short text, would leave copies of the passwords behind unwiped.
using Row = std::vector<std::string>;
using Rows = std::vector<Row>;

Row& operator<<(Row& row, std::string&& text) {
    row.push_back(text);
    secureWipe(text);
    return row;
}

// Our own form keeps every byte as stored: another installation reads it back unchanged, also
// the Windows-1252 texts of older installations, which re-encoding would turn into other bytes.
Rows oursRows(const StoredPassword& e) {
    Rows rows(1);
    rows[0].reserve(6);
    rows[0] << std::string(e.login) << std::string(e.encryptionPassword) << std::string(e.decryptionPassword)
            << std::string(e.url) << (e.isDefaultForEncryption() ? kDefaultMarkSet : kDefaultMarkClear)
            << (e.isDefaultForDecryption() ? kDefaultMarkSet : kDefaultMarkClear);
    return rows;
}

// One row per distinct password; `formRow` fills a row from the password and the note saying
// which one it is (empty when one password serves both). The login is split for the two name
// columns.
template <typename FormRow>
Rows onePasswordRows(const StoredPassword& e, FormRow formRow) {
    LoginParts parts = splitLogin(utf8FromText(e.login));
    const bool one = e.encryptionPassword == e.decryptionPassword;
    Rows rows(one ? 1 : 2);
    for (Row& row : rows) row.reserve(6);
    formRow(rows[0], parts, e.encryptionPassword, one ? "" : kEncryptionRowNote);
    if (!one) formRow(rows[1], parts, e.decryptionPassword, kDecryptionRowNote);
    secureWipe(parts.title);
    secureWipe(parts.user);
    return rows;
}

Rows keePassRows(const StoredPassword& e) {
    return onePasswordRows(e, [&e](Row& row, const LoginParts& parts, const std::string& password, const char* note) {
        row << kKeePassGroup << std::string(parts.title) << std::string(parts.user) << utf8FromText(password)
            << utf8FromText(e.url) << note;
    });
}

Rows chromiumRows(const StoredPassword& e) {
    return onePasswordRows(e, [&e](Row& row, const LoginParts& parts, const std::string& password, const char*) {
        row << std::string(parts.title) << utf8FromText(e.url) << std::string(parts.user) << utf8FromText(password);
    });
}

}  // namespace

std::string formPasswordCsv(const std::vector<StoredPassword>& entries, PasswordExportFormat format) {
    CsvStyle style;
    std::vector<std::string> header(std::begin(kPasswordCsvColumns), std::end(kPasswordCsvColumns));
    Rows (*rowsOf)(const StoredPassword&) = oursRows;
    if (format == PasswordExportFormat::KeePass) {
        style = kKeePassStyle;
        header.assign(std::begin(kKeePassColumns), std::end(kKeePassColumns));
        rowsOf = keePassRows;
    } else if (format == PasswordExportFormat::Chromium) {
        style = kChromiumStyle;
        header.assign(std::begin(kChromiumColumns), std::end(kChromiumColumns));
        rowsOf = chromiumRows;
    }
    std::string out = csvRecord(header, style);
    // Room for every row at the worst growth (each byte a 3-byte character, each quote doubled,
    // two rows, the group and notes), so no reallocation leaves copies of the passwords behind.
    std::size_t size = out.size();
    for (const StoredPassword& e : entries)
        size += 2 * (6 * (2 * e.login.size() + e.encryptionPassword.size() + e.decryptionPassword.size() + e.url.size()) + 96);
    out.reserve(size);
    for (const StoredPassword& e : entries) {
        Rows rows = rowsOf(e);
        for (std::vector<std::string>& row : rows) {
            std::string line = csvRecord(row, style);
            out += line;
            secureWipe(line);
            for (std::string& f : row) secureWipe(f);
        }
    }
    return out;
}

}  // namespace svk
