#include "store/password_exchange.h"

#include <cerrno>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "cipher/secure_wipe.h"
#include "platform/core/atomic_file.h"
#include "platform/core/files.h"
#include "store/storable_entry.h"
#include "store/store_messages.h"

namespace svk {

namespace {

// What makes two entries the same: login, both passwords and address (the marks are not content).
// Each text is preceded by its length, so no two different entries give the same key.
std::string contentKey(const StoredPassword& e) {
    std::string key;
    key.reserve(e.login.size() + e.encryptionPassword.size() + e.decryptionPassword.size() + e.url.size() + 4 * 21);
    for (const std::string* f : {&e.login, &e.encryptionPassword, &e.decryptionPassword, &e.url}) {
        key += std::to_string(f->size());
        key.push_back(':');
        key += *f;
    }
    return key;
}

// The keys of the entries seen so far; they hold passwords and are wiped with the object.
class SeenEntries {
public:
    explicit SeenEntries(std::size_t capacity) {
        keys_.reserve(capacity);
        index_.reserve(capacity);
    }
    ~SeenEntries() {
        index_.clear();
        for (std::string& k : keys_) secureWipe(k);
    }
    // True when an equal entry was seen before; otherwise it is remembered.
    bool seen(const StoredPassword& e) {
        std::string key = contentKey(e);
        if (index_.count(key) != 0) {
            secureWipe(key);
            return true;
        }
        keys_.push_back(std::move(key));
        index_.insert(keys_.back());
        return false;
    }

private:
    std::vector<std::string> keys_;                 // reserved: never moved while viewed
    std::unordered_set<std::string_view> index_;
};

bool refusedWhileLocked(const StoredPasswordList& list) {
    if (!list.storeLocked) return false;
    reportStoreWarning(kUnlockStoreToExchange);
    return true;
}

// At most one default of each kind: an imported mark stays only where the list has none, and
// only on the last entry that carries it.
void settleImportedMarks(std::vector<StoredPassword>& added, bool listHasEncryptionDefault,
                         bool listHasDecryptionDefault) {
    bool encryptionTaken = listHasEncryptionDefault, decryptionTaken = listHasDecryptionDefault;
    for (auto it = added.rbegin(); it != added.rend(); ++it) {
        if (it->isDefaultForEncryption() && !encryptionTaken)
            encryptionTaken = true;
        else
            it->defaultForEncryption = kDefaultMarkClear;
        if (it->isDefaultForDecryption() && !decryptionTaken)
            decryptionTaken = true;
        else
            it->defaultForDecryption = kDefaultMarkClear;
    }
}

}  // namespace

std::optional<ImportCounts> importStoredPasswords(StoredPasswordList& list, const std::string& path) {
    if (refusedWhileLocked(list)) return std::nullopt;
    WipedString text;
    if (int error = 0; !readWholeFile(path, text.get(), error, kMaxPasswordCsvSize)) {
        if (error == EFBIG)
            reportStoreError("\"" + path + "\" cannot be imported: it is larger than " +
                             std::to_string(kMaxPasswordCsvSize >> 20) + " MB, more than a password export holds.");
        else
            reportStoreError(couldNotOpenFileText(path, error));
        return std::nullopt;
    }
    PasswordCsvRead read = readPasswordCsv(text.get());
    if (!read.ok) {
        reportStoreError("\"" + path + "\" cannot be imported: " + read.problem + ". Nothing was imported.");
        return std::nullopt;
    }

    ImportCounts counts;
    counts.withoutPassword = read.withoutPassword;
    std::vector<StoredPassword> added;
    std::vector<int> addedLines;
    added.reserve(read.entries.size());
    SeenEntries seen(static_cast<std::size_t>(list.count()) + read.entries.size());
    for (const StoredPassword& e : list.entries()) seen.seen(e);
    for (std::size_t i = 0; i < read.entries.size(); ++i) {
        if (seen.seen(read.entries[i])) {
            ++counts.alreadyStored;
            continue;
        }
        added.push_back(std::move(read.entries[i]));
        addedLines.push_back(read.rowLines[i]);
        if (read.leftOut[i] & kLeftOutNote) ++counts.notesLeftOut;
        if (read.leftOut[i] & kLeftOutOneTimePassword) ++counts.oneTimePasswordsLeftOut;
    }
    // One row the list cannot keep stops the whole import: the file is mended and imported again.
    if (auto refusal = refuseImportedEntries(list, added, addedLines)) {
        for (StoredPassword& e : added) e.wipe();
        reportStoreError("\"" + path + "\" cannot be imported: " + refusal->text + ". Nothing was imported.");
        return std::nullopt;
    }
    settleImportedMarks(added, list.defaultEncryptionIndex() >= 0, list.defaultDecryptionIndex() >= 0);
    counts.added = static_cast<int>(added.size());
    for (StoredPassword& entry : added) list.append(std::move(entry));
    return counts;
}

bool exportStoredPasswords(const StoredPasswordList& list, const std::string& path, bool replaceExisting,
                           PasswordExportFormat format) {
    if (refusedWhileLocked(list)) return false;
    // The rules of the file jobs' results: a link that another user planted in a shared folder is
    // not followed, and nothing but a regular file is replaced.
    ReplacementTarget target;
    int error = 0;
    if (target.pin(path, error) && target.seen().exists && !replaceExisting) error = EEXIST;
    if (error == 0) {
        WipedString text(formPasswordCsv(list.entries(), format));
        error = writePinnedFileAtomically(target, text.get(), 0600);
    }
    if (error != 0) {
        reportStoreError("Could not write file \"" + path + "\", error " + std::to_string(error));
        return false;
    }
    return true;
}

std::string importCountsText(const ImportCounts& counts) {
    std::string text = std::to_string(counts.added) + " record(s) imported";
    if (counts.skipped() > 0) {
        text += ", " + std::to_string(counts.skipped()) + " skipped: ";
        if (counts.withoutPassword > 0) text += std::to_string(counts.withoutPassword) + " without a password";
        if (counts.withoutPassword > 0 && counts.alreadyStored > 0) text += ", ";
        if (counts.alreadyStored > 0) text += std::to_string(counts.alreadyStored) + " already stored";
    }
    text += ".";
    if (counts.notesLeftOut > 0)
        text += " The notes of " + std::to_string(counts.notesLeftOut) +
                " record(s) were left out: the stored passwords have no place for notes.";
    if (counts.oneTimePasswordsLeftOut > 0)
        text += " The one-time password (TOTP) settings of " + std::to_string(counts.oneTimePasswordsLeftOut) +
                " record(s) were left out: the stored passwords have no place for them.";
    return text;
}

std::string exportCountText(int count, const std::string& path) {
    return std::to_string(count) + " record(s) exported to \"" + path + "\".";
}

}  // namespace svk
