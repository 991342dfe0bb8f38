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
// A row of a foreign format becomes an entry with login := the title or name and the user name
// joined as "Title (User)" (store/login_parts.h), or the one of them that is there, else the
// address; both passwords := the password; url := the address; no default marks. A note or a
// one-time password (TOTP) has no place in an entry: the read says which rows held one.
// Our own rows keep their six fields (marks other than "1" read as "0").
//
// Formats written: ours (every field of an entry, for another installation of this program), and
// the KeePass and Chromium forms, which other managers and browsers import (see formPasswordCsv).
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

// The formats we write.
enum class PasswordExportFormat { Ours, KeePass, Chromium };

// What a row held that its entry cannot keep (bits).
// Notes of the two rows the KeePass form gives an entry with two passwords (the record dialog's
// words); reading them back joins the two rows into that one entry again.
inline constexpr char kEncryptionRowNote[] = "Password for encryption";
inline constexpr char kDecryptionRowNote[] = "Password for decryption";

enum RowLeftOut : unsigned { kLeftOutNothing = 0, kLeftOutNote = 1u << 0, kLeftOutOneTimePassword = 1u << 1 };

struct PasswordCsvRead {
    bool ok = false;
    PasswordCsvFormat format = PasswordCsvFormat::Ours;
    std::vector<StoredPassword> entries;  // the rows with a password, in file order
    std::vector<int> rowLines;            // for each entry, the line on which its row begins
    std::vector<unsigned> leftOut;        // for each entry, the RowLeftOut bits of its row
    int withoutPassword = 0;              // rows skipped because their password is empty
    std::string problem;                  // unless ok: why the text is not an export we read

    ~PasswordCsvRead() {
        for (StoredPassword& e : entries) e.wipe();
    }
};

// Reads a whole file's text: UTF-8 with or without a byte-order mark (bytes are kept as they
// are). Blank lines are passed over.
PasswordCsvRead readPasswordCsv(std::string_view text);

// An export of the entries, without a byte-order mark:
//   Ours      our header, one row per entry with both passwords and the default marks, CR LF;
//             every field byte for byte as stored (texts of Windows installations stay in
//             Windows-1252), so an import gives back the very same entries.
//   KeePass   "Group","Title","Username","Password","URL","Notes": every field quoted, LF line
//             ends, as KeePassX and KeePassXC write it on every system.
//   Chromium  name,url,username,password: quoted only where needed, LF line ends, as the
//             Chromium browsers write it on Linux.
// The KeePass and Chromium forms are UTF-8, which those programs read: a text that is not UTF-8
// (from a Windows installation) is converted from Windows-1252, so its bytes change.
// The KeePass and Chromium forms have one password column: an entry whose two passwords differ
// becomes two rows, the one for encryption first. The login is split as splitLogin() says.
std::string formPasswordCsv(const std::vector<StoredPassword>& entries,
                            PasswordExportFormat format = PasswordExportFormat::Ours);

// The name of a format for messages.
const char* passwordCsvFormatName(PasswordCsvFormat format);

}  // namespace svk
