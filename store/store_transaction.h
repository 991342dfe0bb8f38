#pragma once
// A change of several data files (settings.dat, Silvervaultkeeperstudio.conf, forms.dat,
// forms.svk) that takes effect whole or not at all, whatever fails and whenever the process ends.
// Switching the stored passwords between their variants, or giving them a new password, changes
// the list's file, the file that holds its key and the one that names the variant: no order of
// single replacements keeps the list readable when the process is killed between two of them.
//
// How: every new file is first written complete beside its target ("NAME.new"), every file the
// change replaces or gives up gets a second name ("NAME.old"); then the journal
// "stored-passwords.journal" is written, naming each file and whether it existed. Only then are the
// new files renamed over their targets and the given-up ones removed; removing the journal is the
// moment the new state is in force, after which the ".old" names go. A failure before the journal
// exists leaves every file as it was; a failure after it (or a kill, found at the next start) puts
// the ".old" files back. Without a journal, ".new" and ".old" files and the temporary files of our
// atomic writes are leftovers of a change or save that was cut short, and are removed.
//
// Only the holder of the data folder's lock may commit or recover (store/data_folder_lock.h).
#include <optional>
#include <string>
#include <vector>

namespace svk {

inline constexpr char kStoreJournalName[] = "stored-passwords.journal";

class StoreTransaction {
public:
    explicit StoreTransaction(std::string dataFolder);
    ~StoreTransaction();  // wipes the new contents
    StoreTransaction(const StoreTransaction&) = delete;
    StoreTransaction& operator=(const StoreTransaction&) = delete;

    // The file `name` of the data folder gets these bytes (a new file is readable by its owner
    // only; a replaced one keeps its permission bits).
    void replace(const std::string& name, std::string bytes);
    // The file `name` is given up, when it exists.
    void remove(const std::string& name);

    struct Outcome {
        bool committed = false;
        // Why it failed: the file and the reason, for the message.
        std::string problem;
        // Failed after the journal was written and the old files could not yet be put back:
        // the next start (or the next save) does it.
        bool undoPending = false;
        // Files with the old content that could not be removed after the change (reported).
        std::vector<std::string> leftovers;
    };
    // Files are changed in the order they were named; the caller names the file that says which
    // state is in force last.
    Outcome commit();

private:
    struct Step {
        std::string name;
        std::optional<std::string> bytes;  // nullopt: remove
        std::string path;                  // the file replacing the name replaces
        bool existed = false;
    };
    bool undo(Outcome& outcome);

    std::string folder_;
    std::vector<Step> steps_;
};

// What the start found of changes cut short: whether one was undone, and what could not be done.
struct StoreRecovery {
    bool undone = false;
    std::vector<std::string> problems;  // sentences for the user
};

// A change cut short is undone and the leftovers of changes and saves are removed. The caller
// holds the data folder's lock (or knows nobody else writes there).
StoreRecovery recoverStoreTransaction(const std::string& dataFolder);
// Whether there is anything for recoverStoreTransaction to do (looked at without the lock).
bool storeTransactionLeftovers(const std::string& dataFolder);
// Whether a change is cut short (its journal exists).
bool storeTransactionPending(const std::string& dataFolder);

}  // namespace svk
