#pragma once
// Stored passwords as CSV files: reading the exports of the common password managers and
// browsers, recognised by their header row, and writing our own export.
//
// Formats read (column names compared without case and surrounding blanks, in any order, other
// columns ignored):
//   ours       login,encryptionPassword,decryptionPassword,url,defaultForEncryption,defaultForDecryption
//   KeePass    "Group","Title","Username","Password","URL","Notes",... (the KeePass family)
//   Chromium   name,url,username,password[,note] (Chrome, Chromium, Edge, ...)
//   Firefox    "url","username","password","httpRealm",...
// A row of a foreign format becomes an entry with login := the user name, else the title or
// name, else the address; both passwords := the password; url := the address; no default marks.
// Our own rows keep their six fields (marks other than "1" read as "0").
#include <string>
#include <string_view>
#include <vector>

#include "store/stored_password.h"

namespace svk {

enum class PasswordCsvFormat { Ours, KeePass, Chromium, Firefox };

// Files larger than this are not password exports.
inline constexpr std::size_t kMaxPasswordCsvSize = 16u << 20;

// The header row of our export, the field names of the code.
inline constexpr const char* kPasswordCsvColumns[6] = {"login", "encryptionPassword", "decryptionPassword",
                                                      "url", "defaultForEncryption", "defaultForDecryption"};

struct PasswordCsvRead {
    bool ok = false;
    PasswordCsvFormat format = PasswordCsvFormat::Ours;
    std::vector<StoredPassword> entries;  // the rows with a password, in file order
    std::vector<int> rowLines;            // for each entry, the line on which its row begins
    int withoutPassword = 0;              // rows skipped because their password is empty
    std::string problem;                  // unless ok: why the text is not an export we read

    ~PasswordCsvRead() {
        for (StoredPassword& e : entries) e.wipe();
    }
};

// Reads a whole file's text: UTF-8 with or without a byte-order mark (bytes are kept as they
// are). Blank lines are passed over.
PasswordCsvRead readPasswordCsv(std::string_view text);

// Our export of the entries: the header row and one row per entry, CR LF line ends, UTF-8
// without a byte-order mark (texts from Windows installations are converted from Windows-1252).
std::string formPasswordCsv(const std::vector<StoredPassword>& entries);

// The name of a format for messages.
const char* passwordCsvFormatName(PasswordCsvFormat format);

}  // namespace svk
