#pragma once
// What the two file operations share: the questions they ask their front end, the statuses they
// end with, and the job they hand over ready to run. The front ends map each status onto their
// own interface once (a message box, an exit code) and run the job (a progress window, a
// progress line).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "cipher/ccipher.h"
#include "cipher/modern_header.h"
#include "cipher/secure_wipe.h"
#include "jobs/file_job_thread.h"
#include "jobs/file_job.h"
#include "operations/password_question.h"

namespace svk {

class AppSettings;

enum class FileOperationStatus {
    Ready,          // the job is in the result
    CheckFailed,    // the pre-check refused: `check` says why
    GaveUp,         // no password was given (a cancelled dialog); nothing to say
    Declined,       // the front end said no to one of its questions; nothing more to say
    KeyFailed,      // encryption: the header could not be made (the cipher reported it)
    EmptyHeader,    // decryption: the file is empty or starts with a zero byte
    NotEncrypted,   // decryption: no header of ours: "File couldn't be decrypted as it wasn't encrypted."
    WrongPassword,  // decryption: the check value refused the password: "Wrong password. Please try again."
    Damaged,        // decryption: a modern header with no whole chunk after it: changed or cut
    FormatChanged,  // a retry found the file in the other format meanwhile; "Decrypt" takes it from here
};

// A job in place on a file that has other names (hard links): they keep the old content.
struct OtherNames {
    std::string path;
    std::int64_t count = 0;
    // The target was given as the source's own path (not as another name of the same file).
    bool samePath = false;
};

// What an operation asks its front end. Null answers no (the password: gave up).
struct FileQuestions {
    PasswordCallback password;
    // True: go on although the other names keep the old content.
    std::function<bool(const OtherNames&)> otherNames;
    // Decryption in the modern format: the header asks far more of the key derivation than our
    // writer does (the warning's text); true: derive it anyway.
    std::function<bool(const std::string& warning)> keyCost;
    // Decryption in the compatible format: nothing could tell a wrong password and the job would
    // replace a file (its source or an existing target); true: decrypt it anyway into the new file
    // `newPath` beside the source (uncheckedQuestionText says so), leaving both as they are.
    std::function<bool(const std::string& newPath)> uncheckedBeside;
};

// A job with everything it needs: the prepared job, the key (compatible) or the password
// (modern), the data folder of its work folder. Move-only; letting it go closes the files and
// wipes the key.
class ReadyFileJob {
public:
    // Compatible format: the key texts of the header in `cipher`; `passes` of the encryption.
    ReadyFileJob(JobKind kind, FileJob job, std::unique_ptr<CCipher> cipher, std::int32_t passes,
                 std::string applicationData);
    // Modern format: the password, taken.
    ReadyFileJob(JobKind kind, FileJob job, std::string password, const ModernParameters& parameters,
                 std::string applicationData);
    ReadyFileJob(ReadyFileJob&&) noexcept = default;
    ReadyFileJob& operator=(ReadyFileJob&&) noexcept = default;
    ~ReadyFileJob();

    JobKind kind() const { return kind_; }
    bool modern() const { return password_ != nullptr; }
    const FileJob& prepared() const { return job_; }

    // The job thread, not yet started; the prepared job moves into it. Once only.
    std::unique_ptr<CFileJobThread> makeThread(JobObserver& observer, JobWaiter* waiter, JobRunningFlags* flags);

private:
    JobKind kind_;
    FileJob job_;
    std::unique_ptr<CCipher> cipher_;        // compatible format
    std::unique_ptr<WipedString> password_;  // modern format
    std::int32_t passes_ = 0;
    ModernParameters parameters_ = kModernWriterParameters;
    std::string applicationData_;
};

// The password of a file operation: the default one when `settings` are given, `offerDefault`
// and one applies, else the front end's answer. False: the front end gave none.
bool askFilePassword(const AppSettings* settings, const PasswordCallback& ask, const PasswordRequest& request,
                     bool offerDefault, PasswordAnswer& answer);

// After a successful pre-check: when the job replaces its source and the source has other names,
// the front end is asked whether to go on. True: go on.
bool otherNamesAccepted(const FileJob& job, const FileQuestions& questions);

struct FileOperationResult {
    FileOperationStatus status = FileOperationStatus::Ready;
    FileCheck check;                // of CheckFailed
    std::optional<ReadyFileJob> job;  // of Ready
    // Encryption: "Encrypt with password check confirmation" as the password dialog left it.
    bool checkFlag = false;
};

}  // namespace svk
