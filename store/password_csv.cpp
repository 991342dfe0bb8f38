/*
 * Turns the text of a password CSV export into entries. UTF-16 is refused and a UTF-8 byte-order
 * mark is dropped. The first non-blank row is matched against the known headers to give a
 * ColumnMap, and every later row becomes an entry through that map. A KeePass pair of rows noted
 * for encryption and decryption, with equal login and address, is folded back into one entry. On
 * any problem every entry gathered is wiped and cleared, so a failed read hands back no passwords.
 */
#include "store/password_csv.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

#include "cipher/secure_wipe.h"
#include "store/csv.h"
#include "store/login_parts.h"

namespace svk {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Trims only spaces and tabs, then lowers each byte; the cast to unsigned char keeps bytes above
// 127 from reaching tolower as negative values. Example: " URL\t" gives "url".
std::string lowered(std::string_view text) {
    const char* blanks = " \t";
    auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    // find_last_not_of cannot fail here, since a non-blank was found. For "  ab " first is 2 and
    // last is 3, so the length is 2.
    text = text.substr(first, text.find_last_not_of(blanks) - first + 1);
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string trimmed(std::string_view text) {
    const char* blanks = " \t\r\n\v\f";
    auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(blanks) - first + 1));
}

constexpr int kMissing = -1;

// Where the fields of an entry stand in the rows of a recognised file.
struct ColumnMap {
    PasswordCsvFormat format = PasswordCsvFormat::Ours;
    int user = kMissing;      // user name / login
    int title = kMissing;     // title or name (foreign formats)
    int password = kMissing;  // the one password (foreign) or the encryption password (ours)
    int decryptionPassword = kMissing;
    int url = kMissing;
    int defaultForEncryption = kMissing;
    int defaultForDecryption = kMissing;
    int note = kMissing;             // foreign formats: what an entry has no place for
    int oneTimePassword = kMissing;
};

// Our six columns are tried first and win over the foreign formats. A foreign file needs username,
// password and url. A title column then makes it KeePass, else a name column makes it Chromium,
// else it is Firefox. Where a name repeats, the leftmost column is used.
std::optional<ColumnMap> recogniseHeader(const std::vector<std::string>& header) {
    auto column = [&header](std::string_view name) {
        for (std::size_t i = 0; i < header.size(); ++i)
            if (lowered(header[i]) == name) return static_cast<int>(i);
        return kMissing;
    };
    std::array<int, 6> ours{};
    // Both sides are lowered, since our column names are written in mixed case such as
    // "encryptionPassword".
    for (std::size_t i = 0; i < ours.size(); ++i) ours[i] = column(lowered(kPasswordCsvColumns[i]));
    if (std::none_of(ours.begin(), ours.end(), [](int c) { return c == kMissing; }))
        return ColumnMap{PasswordCsvFormat::Ours, ours[0], kMissing, ours[1], ours[2], ours[3], ours[4], ours[5]};

    const int username = column("username"), password = column("password"), url = column("url");
    if (username == kMissing || password == kMissing || url == kMissing) return std::nullopt;
    ColumnMap map{PasswordCsvFormat::Firefox, username, kMissing, password, kMissing, url, kMissing, kMissing};
    if (int title = column("title"); title != kMissing) {
        map.format = PasswordCsvFormat::KeePass;
        map.title = title;
    } else if (int name = column("name"); name != kMissing) {
        map.format = PasswordCsvFormat::Chromium;
        map.title = name;
    }
    // "notes" is preferred to "note"; when neither is there, the note stays kMissing.
    map.note = column("notes") != kMissing ? column("notes") : column("note");
    map.oneTimePassword = column("totp");
    return map;
}

std::string_view field(const std::vector<std::string>& row, int column) {
    // A missing column or a short row reads as an empty field, so ragged rows never index past
    // their end.
    if (column == kMissing || static_cast<std::size_t>(column) >= row.size()) return {};
    return row[static_cast<std::size_t>(column)];
}

// The entry a row stands for; nullopt when it has no password.
std::optional<StoredPassword> entryOfRow(const ColumnMap& map, const std::vector<std::string>& row) {
    StoredPassword e;
    // Our rows keep their fields untrimmed and byte for byte. Any mark other than exactly
    // kDefaultMarkSet reads as clear. A row is dropped only when both passwords are empty, and it
    // is wiped first.
    if (map.format == PasswordCsvFormat::Ours) {
        e.login = field(row, map.user);
        e.encryptionPassword = field(row, map.password);
        e.decryptionPassword = field(row, map.decryptionPassword);
        e.url = field(row, map.url);
        e.defaultForEncryption = field(row, map.defaultForEncryption) == kDefaultMarkSet ? kDefaultMarkSet : kDefaultMarkClear;
        e.defaultForDecryption = field(row, map.defaultForDecryption) == kDefaultMarkSet ? kDefaultMarkSet : kDefaultMarkClear;
        if (e.encryptionPassword.empty() && e.decryptionPassword.empty()) {
            e.wipe();
            return std::nullopt;
        }
        return e;
    }
    // The password is tested untrimmed, so a password of blanks alone is still kept.
    if (field(row, map.password).empty()) return std::nullopt;
    e.url = trimmed(field(row, map.url));
    e.login = joinedLogin(trimmed(field(row, map.title)), trimmed(field(row, map.user)));
    // Picked by name elsewhere, so an entry needs one: else the address.
    if (e.login.empty()) e.login = e.url;
    e.encryptionPassword = field(row, map.password);
    e.decryptionPassword = e.encryptionPassword;
    e.defaultForEncryption = kDefaultMarkClear;
    e.defaultForDecryption = kDefaultMarkClear;
    return e;
}

// Looked at in place: a note or a one-time password may be a secret, and a copy would stay behind.
bool holdsText(std::string_view text) { return text.find_first_not_of(" \t\r\n\v\f") != std::string_view::npos; }

// The KeePass form of an entry with two passwords: two rows, the first noted as the password for
// encryption, the second, with the same name and address, as the one for decryption.
bool isRowNote(std::string_view note) { return note == kEncryptionRowNote || note == kDecryptionRowNote; }

unsigned leftOutOfRow(const ColumnMap& map, const std::vector<std::string>& row) {
    unsigned left = kLeftOutNothing;
    const std::string_view note = field(row, map.note);
    // In a KeePass file the two notes that mark split rows are not counted as lost notes.
    if (holdsText(note) && !(map.format == PasswordCsvFormat::KeePass && isRowNote(note))) left |= kLeftOutNote;
    if (holdsText(field(row, map.oneTimePassword))) left |= kLeftOutOneTimePassword;
    return left;
}

// A row of one empty field counts as blank and is passed over, also before the header.
bool isBlank(const std::vector<std::string>& row) { return row.size() == 1 && row[0].empty(); }

}  // namespace

// The final return is reached only for a value outside the four enumerators.
const char* passwordCsvFormatName(PasswordCsvFormat format) {
    switch (format) {
    case PasswordCsvFormat::Ours: return "Silvervaultkeeperstudio";
    case PasswordCsvFormat::KeePass: return "KeePass";
    case PasswordCsvFormat::Chromium: return "Chrome";
    case PasswordCsvFormat::Firefox: return "Firefox";
    }
    return "";
}

PasswordCsvRead readPasswordCsv(std::string_view text) {
    PasswordCsvRead out;
    // The two byte-order marks of UTF-16, little-endian and big-endian.
    if (text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF") {
        out.problem = "it is written in UTF-16; export it as UTF-8";
        return out;
    }
    if (text.substr(0, kUtf8Bom.size()) == kUtf8Bom) text.remove_prefix(kUtf8Bom.size());

    CsvReader reader(text);
    std::vector<std::string> row;
    std::optional<ColumnMap> map;
    bool afterEncryptionRow = false;  // the last entry came from a row noted as the password for encryption
    while (reader.next(row)) {
        if (isBlank(row)) continue;
        if (!map) {
            map = recogniseHeader(row);
            if (!map) {
                out.problem = "its first line does not name the columns of a KeePass, Chrome or Firefox export, "
                              "or of an export of this program";
                return out;
            }
            continue;
        }
        const bool encryptionRow = map->format == PasswordCsvFormat::KeePass && field(row, map->note) == kEncryptionRowNote;
        const bool decryptionRow = map->format == PasswordCsvFormat::KeePass && field(row, map->note) == kDecryptionRowNote;
        if (auto entry = entryOfRow(*map, row)) {
            // back() is reached only with an entry present, since afterEncryptionRow is set only
            // right after a push_back. A decryption row that does not match stays an entry of its
            // own.
            if (decryptionRow && afterEncryptionRow && entry->login == out.entries.back().login &&
                entry->url == out.entries.back().url) {
                // The second half of one entry: its password for decryption.
                StoredPassword& first = out.entries.back();
                // The copy of the encryption password that entryOfRow placed here is wiped before
                // being replaced. rowLines and leftOut get nothing, so all three vectors keep one
                // element per entry.
                secureWipe(first.decryptionPassword);
                first.decryptionPassword = std::move(entry->encryptionPassword);
                entry->wipe();
                afterEncryptionRow = false;
                continue;
            }
            afterEncryptionRow = encryptionRow;
            out.entries.push_back(std::move(*entry));
            out.rowLines.push_back(reader.recordLine());
            out.leftOut.push_back(leftOutOfRow(*map, row));
        } else {
            ++out.withoutPassword;
            // A row without a password breaks any pending pair, so a decryption row after it is
            // not joined.
            afterEncryptionRow = false;
        }
    }
    // A CSV error found after some rows were read still fails the whole read, and it is reported
    // in place of "empty".
    if (!reader.problem().empty()) {
        out.problem = "it is not a valid CSV file: " + reader.problem();
    } else if (!map) {
        out.problem = "it is empty";
    }
    // Clearing everything keeps a failed result from carrying partial entries or counts.
    if (!out.problem.empty()) {
        for (StoredPassword& e : out.entries) e.wipe();
        out.entries.clear();
        out.rowLines.clear();
        out.leftOut.clear();
        out.withoutPassword = 0;
        return out;
    }
    out.ok = true;
    // map is set here, because an unset map would have left a problem.
    out.format = map->format;
    return out;
}

}  // namespace svk
