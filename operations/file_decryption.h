#pragma once
// Decrypting a file, from its checks to a job ready to run, for every front end: the pre-check,
// the format told by the file's start, the question about the cost of a modern key, the password
// (the default one or the front end's answer; asked twice for an unchecked header when the
// settings want it), the header opened with it, the questions about an unchecked file in place
// and about other names of a source replaced in place, and the rounds after a wrong password.
#include <string>

#include "operations/file_operation.h"

namespace svk {

class AppSettings;

enum class DecryptionRound {
    First,          // "Decrypt": the usual password, every question
    ModernRetry,    // a modern job found the password wrong: the dialog again (no default), no
                    // question about other names or the key's cost again
    AskAgain,       // a compatible job's filler did not decrypt as expected and the user said No
                    // to decrypting anyway: the dialog again (no default)
    DecryptAnyway,  // ... and said Yes (fillerMismatchQuestionText): the kept password, the filler
                    // not checked, and so the result to a new file when it would replace one
};

struct FileDecryptionInput {
    std::string sourcePath;
    std::string targetPath;  // may equal sourcePath: the job then replaces the source
    std::string applicationData;  // the folder that holds the job's work folder
    // The default password and whether an unchecked header's password is typed twice come from
    // these; null: the front end is always asked, once.
    const AppSettings* settings = nullptr;
    // The command line asks about other names right after the pre-check; the pages once the
    // password is given.
    bool otherNamesFirst = false;
    DecryptionRound round = DecryptionRound::First;
    // The filler of an unchecked header is checked before anything is written (off: the
    // DecryptAnyway round).
    bool checkFiller = true;
    // Compatible format: receives the password given (for a later DecryptAnyway round), and gives
    // the password of a DecryptAnyway round. May be null outside those rounds.
    std::string* keptPassword = nullptr;
};

FileOperationResult decryptFileOperation(const FileDecryptionInput& input, const FileQuestions& questions);

}  // namespace svk
