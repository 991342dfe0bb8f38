/*
 * Makes a change to several files of the data folder take effect whole or not at all.
 * StoreTransaction queues replacements and removals. Its commit first settles any journal left by
 * an earlier change. It then stages each new file as ".new" beside its target and keeps each
 * existing target under a second ".old" name. Next it writes a journal of the entries, renames and
 * removes, and deletes the journal: that deletion is the moment the change is in force. Before
 * then, undoEntries puts everything back from the ".old" files, and recoverStoreTransaction does
 * so from the journal at a later start.
 */
#include "store/store_transaction.h"

#include <cerrno>
#include <cstring>

#include "cipher/secure_wipe.h"
#include "platform/core/atomic_file.h"
#include "platform/core/files.h"
#include "platform/core/folders.h"
#include "store/app_config.h"
#include "store/app_settings.h"
#include "store/modern_forms.h"
#include "store/stored_password_list.h"

namespace svk {

namespace {

// The journal's first line; parseJournal refuses any text that does not start with exactly this
// line, so an unfamiliar journal is left alone.
constexpr std::string_view kJournalHeader = "Silvervaultkeeperstudio stored passwords change 1";
constexpr char kNewSuffix[] = ".new";
constexpr char kOldSuffix[] = ".old";

// The files a change may touch; a journal naming anything else is not ours.
const std::vector<std::string>& knownNames() {
    // forms.dat.pending counts as a file of a change too, so a journal may name it and its
    // leftovers are swept.
    static const std::vector<std::string> names{kSettingsFileName, kAppConfigFileName, kFormsFileName,
                                                kModernFormsFileName, std::string(kFormsFileName) + ".pending"};
    return names;
}

bool isKnownName(const std::string& name) {
    for (const std::string& known : knownNames())
        if (known == name) return true;
    return false;
}

std::string quoted(const std::string& path) { return "\"" + path + "\""; }

std::string causeText(int error) { return std::string(std::strerror(error)) + " (error " + std::to_string(error) + ")"; }

std::string failedText(const std::string& path, const char* verb, int error) {
    return quoted(path) + " could not be " + verb + ": " + causeText(error);
}

// True when the file is gone afterwards; ENOENT from the removal counts as success, since the file
// may vanish between the check and the call.
bool removeIfThere(const std::string& path, int& cause) {
    if (!fileExists(path)) return true;
    return removeFile(path, cause) || cause == ENOENT;
}

// Writes a complete file at `path` (which must not exist), with these permission bits.
bool writeNewFile(const std::string& path, std::string_view bytes, int permissions, int& cause) {
    // createNewFile fails when the path exists, so callers clear a stale file first. A negative
    // permissions value leaves the bits as created, and any failed step removes the partial file
    // so nothing half-written stays under the name.
    File file = createNewFile(path, cause);
    if (!file.isOpen()) return false;
    const bool written = (permissions < 0 || setFilePermissions(file, permissions, cause)) &&
                         writeAll(file, bytes, cause) && syncFile(file, cause) && file.close(cause);
    if (!written) {
        int ignored = 0;
        removeFile(path, ignored);
    }
    return written;
}

// A second name for the file at `path`; a copy where the file system has no hard links.
bool keepSecondName(const std::string& path, const std::string& second, int& cause) {
    // A hard link shares the content, so the second name survives a later rename of ".new" over
    // the first. Only the listed errors, where links are unsupported or refused, fall back to a
    // copy with the same permission bits; the bytes read for it are wiped afterwards.
    if (linkFile(path, second, cause)) return true;
    if (cause != EPERM && cause != EXDEV && cause != ENOTSUP && cause != EMLINK && cause != EOPNOTSUPP) return false;
    std::string bytes;
    if (!readWholeRegularFile(path, bytes, cause)) return false;
    const bool copied = writeNewFile(second, bytes, filePermissions(path) & 0777, cause);
    secureWipe(bytes);
    return copied;
}

void syncFolderOf(const std::string& path) {
    int ignored = 0;
    syncFolder(parentFolder(path), ignored);
}

struct JournalEntry {
    std::string name;
    std::string path;
    // The target existed when the change began, so it has an ".old" name to be put back from.
    bool existed = false;
    bool replaced = false;  // a ".new" file belongs to it
};

std::string journalPath(const std::string& folder) { return pathInFolder(folder, kStoreJournalName); }

// commit and parseJournal both resolve names through here, so an undo touches the same paths the
// change did.
std::string targetOf(const std::string& folder, const std::string& name) {
    return replacementPath(pathInFolder(folder, name));
}

// Puts back what the journal's change did: every file that existed gets its ".old" content again,
// every file it created goes, the ".new" files go; then the journal. False (with the reasons)
// while anything is left to do; doing it again later is harmless.
bool undoEntries(const std::string& folder, const std::vector<JournalEntry>& entries,
                 std::vector<std::string>& problems) {
    bool done = true;
    // Entries are undone in reverse order. A failed put-back or removal of a created file leaves
    // done false, so the journal stays and a later run retries; a failed put-back also skips that
    // entry's ".new" removal. An ".old" or ".new" that cannot be removed is only reported.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        int cause = 0;
        const std::string old = entry->path + kOldSuffix;
        if (entry->existed) {
            if (fileExists(old) && !renameFile(old, entry->path, cause)) {
                problems.push_back(failedText(entry->path, "put back", cause));
                done = false;
                continue;
            }
            // The rename of a second name onto its first changes nothing: the second one goes.
            if (!removeIfThere(old, cause)) problems.push_back(failedText(old, "removed", cause));
        } else if (!removeIfThere(entry->path, cause)) {
            problems.push_back(failedText(entry->path, "removed", cause));
            done = false;
        }
        if (entry->replaced && !removeIfThere(entry->path + kNewSuffix, cause))
            problems.push_back(failedText(entry->path + kNewSuffix, "removed", cause));
    }
    // The journal goes only when every target is back, so while it exists it records what is still
    // to be undone.
    if (done) {
        int cause = 0;
        if (!removeIfThere(journalPath(folder), cause)) {
            problems.push_back(failedText(journalPath(folder), "removed", cause));
            done = false;
        }
    }
    syncFolderOf(journalPath(folder));
    return done;
}

std::string journalText(const std::vector<JournalEntry>& entries) {
    std::string text(kJournalHeader);
    text += "\n";
    for (const JournalEntry& e : entries)
        text += std::string(e.replaced ? (e.existed ? "replace " : "create ") : "remove ") + e.name + "\n";
    return text;
}

// nullopt when the text is not a journal of ours.
std::optional<std::vector<JournalEntry>> parseJournal(const std::string& folder, std::string_view text) {
    std::vector<JournalEntry> entries;
    std::size_t at = 0;
    bool header = true;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) return std::nullopt;  // cut short: written atomically, so not ours
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        if (header) {
            if (line != kJournalHeader) return std::nullopt;
            header = false;
            continue;
        }
        const std::size_t blank = line.find(' ');
        if (blank == std::string_view::npos) return std::nullopt;
        const std::string_view verb = line.substr(0, blank);
        JournalEntry e;
        e.name = std::string(line.substr(blank + 1));
        // Only names from knownNames are accepted, so an undo renames or removes nothing but those
        // files.
        if (!isKnownName(e.name)) return std::nullopt;
        if (verb == "replace") e.existed = e.replaced = true;
        else if (verb == "create") e.replaced = true;
        else if (verb == "remove") e.existed = true;
        else return std::nullopt;
        e.path = targetOf(folder, e.name);
        entries.push_back(std::move(e));
    }
    // Empty text has no header and is refused; a header with no entries gives an empty list, whose
    // undo only removes the journal.
    if (header) return std::nullopt;
    return entries;
}

// A temporary file of an atomic write of `base`: "." base "." and six letters or digits.
bool isTemporaryOf(const std::string& entry, const std::string& base) {
    const std::string prefix = "." + base + ".";
    // Example: base "forms.dat" gives prefix ".forms.dat.", so ".forms.dat.a1B2c3" matches, while
    // a five- or seven-character tail, or one containing a dot, does not.
    if (entry.size() != prefix.size() + 6 || entry.compare(0, prefix.size(), prefix) != 0) return false;
    for (std::size_t i = prefix.size(); i < entry.size(); ++i) {
        const char c = entry[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

std::string baseNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Every leftover path: ".new", ".old" and temporary files of the known names and the journal.
std::vector<std::string> leftoverPaths(const std::string& folder) {
    std::vector<std::string> found;
    std::vector<std::string> targets;
    for (const std::string& name : knownNames()) targets.push_back(targetOf(folder, name));
    targets.push_back(journalPath(folder));
    for (const std::string& target : targets) {
        for (const char* suffix : {kNewSuffix, kOldSuffix})
            if (target != journalPath(folder) && fileExists(target + suffix)) found.push_back(target + suffix);
        const std::string base = baseNameOf(target);
        const std::string parent = parentFolder(target);
        for (const std::string& entry : listFiles(parent))
            if (isTemporaryOf(entry, base)) found.push_back(pathInFolder(parent, entry));
    }
    return found;
}

}  // namespace

StoreTransaction::StoreTransaction(std::string dataFolder) : folder_(std::move(dataFolder)) {}

// Staged file contents are wiped when the transaction goes, whether or not it committed.
StoreTransaction::~StoreTransaction() {
    for (Step& step : steps_)
        if (step.bytes) secureWipe(*step.bytes);
}

// Nothing touches the disk until commit, and steps apply in the order queued; only names from
// knownNames can be undone after a crash, since parseJournal refuses others.
void StoreTransaction::replace(const std::string& name, std::string bytes) {
    steps_.push_back({name, std::move(bytes), {}, false});
}

void StoreTransaction::remove(const std::string& name) { steps_.push_back({name, std::nullopt, {}, false}); }

StoreTransaction::Outcome StoreTransaction::commit() {
    Outcome out;
    // A change cut short before must be settled first: its journal is what undoes it.
    if (storeTransactionPending(folder_)) {
        StoreRecovery earlier = recoverStoreTransaction(folder_);
        if (storeTransactionPending(folder_)) {
            out.problem = earlier.problems.empty() ? quoted(journalPath(folder_)) + " could not be settled"
                                                   : earlier.problems.front();
            return out;
        }
    }
    std::vector<JournalEntry> entries;
    for (Step& step : steps_) {
        step.path = targetOf(folder_, step.name);
        // Whether a target exists is decided here at commit, not when the step was queued.
        step.existed = fileExists(step.path);
        if (!step.bytes && !step.existed) continue;  // nothing to give up
        entries.push_back({step.name, step.path, step.existed, step.bytes.has_value()});
    }
    // Used on failures before the journal exists. Removing this change's ".new" and ".old" names
    // leaves every target as it was; names that cannot be removed go to leftovers.
    auto clearStaged = [&] {
        for (const JournalEntry& e : entries) {
            int cause = 0;
            for (const char* suffix : {kNewSuffix, kOldSuffix})
                if (!removeIfThere(e.path + suffix, cause)) out.leftovers.push_back(e.path + suffix);
        }
    };
    int cause = 0;
    // 1. Each new file complete beside its target; nothing in force has changed.
    for (const Step& step : steps_) {
        if (!step.bytes) continue;
        const std::string staged = step.path + kNewSuffix;
        // A replaced file keeps its permission bits; a created one gets 0600, owner read and write
        // only.
        const int permissions = step.existed ? filePermissions(step.path) : 0600;
        // A stale ".new" from an earlier attempt is removed first, because writeNewFile only
        // creates.
        if (!removeIfThere(staged, cause) || !writeNewFile(staged, *step.bytes, permissions, cause)) {
            out.problem = failedText(step.path, "written", cause);
            clearStaged();
            return out;
        }
    }
    // 2. Each file replaced or given up keeps a second name until the change is in force.
    for (const JournalEntry& e : entries) {
        if (!e.existed) continue;
        const std::string old = e.path + kOldSuffix;
        if (!removeIfThere(old, cause) || !keepSecondName(e.path, old, cause)) {
            out.problem = failedText(e.path, "kept", cause);
            clearStaged();
            return out;
        }
    }
    // The staged and second names are made durable before the journal that relies on them exists.
    syncFolderOf(journalPath(folder_));
    // 3. The journal: from here on a cut-short change is undone from it.
    if (int error = writeFileAtomically(journalPath(folder_), journalText(entries), 0600)) {
        out.problem = failedText(journalPath(folder_), "written", error);
        clearStaged();
        return out;
    }
    std::vector<std::string> problems;
    // 4. The new files over the old, the given-up ones removed.
    for (const JournalEntry& e : entries) {
        // A failure here can leave some targets changed. undoEntries puts them back now, and
        // undoPending tells the caller the journal is still there for a later recovery.
        const bool done = e.replaced ? renameFile(e.path + kNewSuffix, e.path, cause) : removeFile(e.path, cause);
        if (!done) {
            out.problem = failedText(e.path, e.replaced ? "replaced" : "removed", cause);
            out.undoPending = !undoEntries(folder_, entries, problems);
            return out;
        }
    }
    syncFolderOf(journalPath(folder_));
    // 5. In force.
    if (!removeFile(journalPath(folder_), cause)) {
        out.problem = failedText(journalPath(folder_), "removed", cause);
        out.undoPending = !undoEntries(folder_, entries, problems);
        return out;
    }
    // Synced so that committed is reported only once the journal's removal is on disk.
    syncFolderOf(journalPath(folder_));
    out.committed = true;
    // 6. The old content goes.
    for (const JournalEntry& e : entries) {
        const std::string old = e.path + kOldSuffix;
        // A failed removal of an ".old" file undoes nothing; it is only reported as a leftover,
        // which recoverStoreTransaction sweeps at a later run.
        if (e.existed && !removeIfThere(old, cause)) out.leftovers.push_back(old);
    }
    return out;
}

bool storeTransactionPending(const std::string& dataFolder) { return fileExists(journalPath(dataFolder)); }

bool storeTransactionLeftovers(const std::string& dataFolder) {
    return storeTransactionPending(dataFolder) || !leftoverPaths(dataFolder).empty();
}

StoreRecovery recoverStoreTransaction(const std::string& dataFolder) {
    StoreRecovery result;
    const std::string journal = journalPath(dataFolder);
    if (fileExists(journal)) {
        std::string text;
        int cause = 0;
        // The journal is read with a 64 KiB limit. An unreadable one stops recovery before the
        // leftover sweep, since its ".old" files may be what the undo needs.
        if (!readWholeRegularFile(journal, text, cause, 64 * 1024)) {
            result.problems.push_back(quoted(journal) + " could not be read: " + causeText(cause) +
                                      ". A change of the stored passwords was cut short and is not undone yet.");
            return result;
        }
        const auto entries = parseJournal(dataFolder, text);
        // A journal that does not parse stays in place, which keeps storeTransactionPending true
        // and so refuses every later commit until it is removed by hand.
        if (!entries) {
            result.problems.push_back(quoted(journal) +
                                      " is not a journal of this program; it was left as it is. Remove it by hand.");
            return result;
        }
        std::vector<std::string> problems;
        if (!undoEntries(dataFolder, *entries, problems)) {
            result.problems.push_back("A change of the stored passwords was cut short and could not be undone yet: " +
                                      (problems.empty() ? std::string("?") : problems.front()) + ".");
            return result;
        }
        result.undone = true;
    }
    // Leftovers are swept only after a journal is undone or when none exists, so no ".old" file
    // needed for a put-back is lost.
    for (const std::string& path : leftoverPaths(dataFolder)) {
        int cause = 0;
        if (!removeIfThere(path, cause))
            result.problems.push_back(quoted(path) + " is left from a save of the stored passwords that was cut short "
                                      "and could not be removed: " + causeText(cause) +
                                      ". Remove it by hand: it may hold stored passwords.");
    }
    return result;
}

}  // namespace svk
