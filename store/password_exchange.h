#pragma once
// Import and export of the stored passwords as CSV files (store/password_csv.h), shared by the
// Import/Export page and the command-line companion. Failures are reported here at once (caption
// "Error", or "Warning" for a refusal); the caller reports the counts and saves the list.
#include <optional>
#include <string>

#include "store/password_csv.h"
#include "store/stored_password_list.h"

namespace svk {

// Shown instead of importing or exporting while the encrypted list is locked.
inline constexpr char kUnlockStoreToExchange[] = "To import or export passwords you need to unlock Stored Passwords";
// The question before an export (caption "Warning", icon 202).
inline constexpr char kExportPlainTextQuestion[] =
    "The exported file will hold your passwords in plain text: anyone who can read the file can read "
    "them. Do you want to export them?";

struct ImportCounts {
    int added = 0;
    int withoutPassword = 0;  // rows skipped because their password is empty
    int alreadyStored = 0;    // rows skipped because an equal entry is in the list (or came earlier)
    // Of the rows imported, those whose note or one-time password (TOTP) was left out.
    int notesLeftOut = 0;
    int oneTimePasswordsLeftOut = 0;
    int skipped() const { return withoutPassword + alreadyStored; }
};

// Reads the export at `path` and appends every entry the list does not hold yet (equal login,
// passwords and address). Default marks of our own exports are kept only when the list has no
// default of that kind, and then only the last one. nullopt (reported) when the file cannot be
// read or is not an export we read: the list is unchanged then.
std::optional<ImportCounts> importStoredPasswords(StoredPasswordList& list, const std::string& path);

// Writes the list to `path` in `format` atomically, readable by its owner only; an existing file
// only when `replaceExisting`. A symbolic link is followed as the file jobs follow one: never when
// another user planted it in a shared folder such as /tmp. False when reported.
bool exportStoredPasswords(const StoredPasswordList& list, const std::string& path, bool replaceExisting,
                           PasswordExportFormat format = PasswordExportFormat::Ours);

// "3 record(s) imported, 2 skipped: 1 without a password, 1 already stored.", and what was left
// out of the rows imported: " The notes of 2 record(s) were left out: the stored passwords have
// no place for notes."
std::string importCountsText(const ImportCounts& counts);
// "3 record(s) exported to "PATH"."
std::string exportCountText(int count, const std::string& path);

}  // namespace svk
