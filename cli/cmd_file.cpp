// encrypt-file and decrypt-file: the desktop program's file jobs, with a progress line on the
// terminal and Ctrl+C as the Cancel button.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>

#include "cipher/encrypted_text.h"
#include "cipher/secure_wipe.h"
#include "cli/commands.h"
#include "cli/data_folder.h"
#include "cli/exit_codes.h"
#include "cli/password_input.h"
#include "cli/text_options.h"
#include "cipher/modern_messages.h"
#include "jobs/job_messages.h"
#include "jobs/modern_file_job_thread.h"
#include "jobs/unverified_result.h"
#include "operations/file_decryption.h"
#include "operations/file_encryption.h"
#include "platform/core/folders.h"
#include "platform/message_seam.h"

namespace svk::cli {

const char kEncryptFileUsage[] =
    "Usage: silvervaultkeeperstudio-cli encrypt-file SRC [DST] [--format compatible|modern]\n"
    "                 [--passes N] [--check|--no-check] [--data-folder DIR]\n"
    "                 [--password-file FILE | --password-fd N] [--quiet]\n"
    "Encrypts the file SRC into DST, or into SRC itself when DST is left out (files up to\n"
    "2,000,000,000 bytes). The target is replaced only once its complete new content is on the\n"
    "disk: Ctrl+C, a failure or a crash leaves it as it was. The password is asked twice unless\n"
    "it is read from a file or descriptor.\n"
    "  --format F        compatible: readable by every installation of this program; modern:\n"
    "                    Argon2id and AES-256-GCM, detects a wrong password and any change.\n"
    "                    Default: the key format= in Silvervaultkeeperstudio.conf, else\n"
    "                    compatible. Passes and the check value do not apply to modern.\n"
    "  --passes N        encrypt N times, 1 to 10 (default: the installation's setting, else 1)\n"
    "  --check           refused: this format's check value is the key itself and would let\n"
    "                    anyone read the file without the password\n"
    "  --no-check        accepted for older scripts; nothing is ever written with a check value\n"
    "                    (a wrong password is told by the filler of the last block instead)\n"
    "  --data-folder DIR take those defaults from the settings in DIR\n"
    "  --force           encrypt SRC in place also when it has other names (hard links): they\n"
    "                    keep the unencrypted content\n"
    "  --quiet           no progress line and no completion message\n"
    "Exit codes: 0 done, 1 usage, 2 I/O error, 5 cancelled.\n";

const char kDecryptFileUsage[] =
    "Usage: silvervaultkeeperstudio-cli decrypt-file SRC [DST] [--password-file FILE | --password-fd N]\n"
    "                 [--force] [--quiet]\n"
    "Decrypts the encrypted file SRC into DST, or into SRC itself when DST is left out. Either\n"
    "format is recognised. The target is replaced only once its complete new content is on the\n"
    "disk; a wrong password, or a file in the modern format that was changed or cut, leaves it\n"
    "as it was.\n"
    "  --force           go on where a message names --force: decrypt a file that carries no\n"
    "                    password check, or does not decrypt as expected (a program that fills\n"
    "                    the last block with other bytes than this one), into a new file beside\n"
    "                    it (SRC.decrypted; nothing is replaced, as a wrong password gives\n"
    "                    unreadable data); decrypt in place a file that has other names (hard\n"
    "                    links: they keep the encrypted content); derive the key of a modern file\n"
    "                    that asks for far more memory or passes than this program uses\n"
    "  --quiet           no progress line and no completion message\n"
    "Exit codes: 0 done, 1 usage (also: refused without --force), 2 I/O error, 3 not an\n"
    "encrypted file (also a file that holds only a header) or one changed or cut, 4 wrong\n"
    "password, 5 cancelled.\n";

namespace {

const char kQuietOption[] = "--quiet";
const char kForceOption[] = "--force";

// A job whose filler did not decrypt as expected wrote nothing; --force writes the result to
// `newPath`, which replaces nothing.
void reportFillerMismatch(const std::string& newPath) {
    std::fprintf(stderr,
                 "Wrong password: the file does not decrypt as expected. Nothing was written.\n"
                 "A file from another program may end in other filler bytes than this program writes; if you\n"
                 "are sure of the password, give --force to decrypt it into \"%s\", leaving the encrypted file\n"
                 "as it is.\n",
                 newPath.c_str());
}

void reportUncheckedRefused(const std::string& newPath) {
    std::fprintf(stderr,
                 "This file carries no password check: a wrong password cannot be told and would give\n"
                 "unreadable data. Nothing was changed; give --force to decrypt it into the new file\n"
                 "\"%s\", or give a target file that does not exist yet.\n",
                 newPath.c_str());
}


// How many stop signals arrived. Written by the signal handler, so it has to live outside any
// object; read by the thread that waits for the job.
std::atomic<int> g_stopSignals{0};
static_assert(std::atomic<int>::is_always_lock_free);

// The first signal asks the job to stop cleanly; a second one ends the process at once (the
// target is still whole then: only a temporary file in the work folder can remain).
extern "C" void onStopSignal(int signalNumber) {
    if (g_stopSignals.fetch_add(1) == 0) return;
    static const char kText[] = "\nStopped.\n";
    [[maybe_unused]] ssize_t ignored = ::write(2, kText, sizeof kText - 1);
    ::_exit(128 + signalNumber);
}

// While a job runs, Ctrl+C, SIGTERM and SIGHUP ask it to stop instead of ending the process, and
// reach only the waiting thread: the job's threads are started with them blocked.
class StopSignals {
public:
    StopSignals() {
        g_stopSignals.store(0);
        struct sigaction action {};
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask);
        for (int i = 0; i < kCount; ++i) sigaction(kSignals[i], &action, &previous_[i]);
        // Over a file-size limit a write should fail with an error, not end the process.
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGXFSZ, &ignore, &previousXfsz_);
    }
    ~StopSignals() {
        for (int i = 0; i < kCount; ++i) sigaction(kSignals[i], &previous_[i], nullptr);
        sigaction(SIGXFSZ, &previousXfsz_, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Runs `startJob` with the stop signals blocked, so threads it creates never receive them.
    template <typename F>
    static void startBlocked(F&& startJob) {
        sigset_t set, old;
        sigemptyset(&set);
        for (int s : kSignals) sigaddset(&set, s);
        pthread_sigmask(SIG_BLOCK, &set, &old);
        startJob();
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
    }

private:
    static constexpr int kCount = 3;
    static constexpr int kSignals[kCount] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction previous_[kCount] {};
    struct sigaction previousXfsz_ {};
};

// The progress line on standard error, the whole job as the desktop program's progress window
// shows it: "[#########...................] Encrypting, pass 2 of 10 — 37 %".
class ProgressLine : public JobObserver {
public:
    explicit ProgressLine(bool shown) : shown_(shown) {}

    void progressChanged(const JobProgress& progress) override {
        std::lock_guard lock(mutex_);
        if (!shown_) return;
        constexpr int kWidth = 30;
        const int filled = static_cast<int>(static_cast<std::int64_t>(progress.done) * kWidth / kJobProgressScale);
        std::string bar(static_cast<std::size_t>(filled), '#');
        bar.append(static_cast<std::size_t>(kWidth - filled), '.');
        // Cleared to the end: a shorter line follows a longer one.
        std::fprintf(stderr, "\r[%s] %s\033[K", bar.c_str(), describeProgress(progress).c_str());
        std::fflush(stderr);
        drawn_ = true;
    }
    void jobEnded(JobKind /*kind*/, JobOutcome /*outcome*/) override { clear(); }

    void clear() {
        std::lock_guard lock(mutex_);
        if (!drawn_) return;
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
        drawn_ = false;
    }

private:
    std::mutex mutex_;
    bool shown_;
    bool drawn_ = false;
};

// Messages of the job go to the installed seam on a line of their own; --quiet drops the
// completion messages.
class JobSeam : public MessageSeam {
public:
    JobSeam(ProgressLine& line, bool quiet) : line_(line), quiet_(quiet), inner_(installMessageSeam(this)) {}
    ~JobSeam() override { installMessageSeam(inner_); }
    JobSeam(const JobSeam&) = delete;
    JobSeam& operator=(const JobSeam&) = delete;

    void showMessage(const std::string& caption, const std::string& groupTitle, const std::string& text,
                     int icon) override {
        if (quiet_ && (text == kEncryptionCompleted || text == kDecryptionCompleted)) return;
        line_.clear();
        if (inner_ != nullptr) inner_->showMessage(caption, groupTitle, text, icon);
    }
    bool askYesNo(const std::string& caption, const std::string& groupTitle, const std::string& text,
                  int icon) override {
        line_.clear();
        return inner_ != nullptr && inner_->askYesNo(caption, groupTitle, text, icon);
    }

private:
    ProgressLine& line_;
    bool quiet_;
    MessageSeam* inner_;
};

struct FileCommand {
    Arguments args;
    std::string source;
    std::string target;
    bool quiet = false;
};

std::optional<FileCommand> parseFileCommand(const Args& argv, std::set<std::string> valueOptions,
                                            std::set<std::string> flagOptions, const char* usage) {
    valueOptions.insert({kPasswordFileOption, kPasswordFdOption});
    flagOptions.insert({kQuietOption, kForceOption});
    auto args = Arguments::parse(argv, valueOptions, flagOptions);
    if (!args || args->positional().empty() || args->positional().size() > 2 || args->positional()[0].empty()) {
        std::fputs(usage, stderr);
        return std::nullopt;
    }
    FileCommand command{*args, args->positional()[0], args->positional().back(), args->has(kQuietOption)};
    // The password is read before the file: from the file itself it would be its first line.
    if (!passwordSourceIsNotTheFile(command.args, command.source)) return std::nullopt;
    return command;
}

// A job in place gives the file a new content under its name only: other names of it keep the old
// one. That is refused unless the user says so. False after printing why. A target given as
// another name of the source is not asked about.
bool otherNamesAccepted(const OtherNames& names, const FileCommand& command, bool encrypting) {
    if (!names.samePath || command.args.has(kForceOption)) return true;
    std::fprintf(stderr, "%s\nNothing was changed; give --force to go on.\n",
                 otherNamesText(names.path, names.count, encrypting).c_str());
    return false;
}

// The one mapping of the companion from a file operation that ended without a job to its message
// and exit code.
int exitCodeOf(const FileOperationResult& result) {
    switch (result.status) {
    case FileOperationStatus::Ready:
        return kExitOk;
    case FileOperationStatus::CheckFailed:
        reportError(fileCheckText(result.check));
        return kExitIoError;
    case FileOperationStatus::GaveUp:    // obtainPassword said why
    case FileOperationStatus::Declined:  // said why
        return kExitUsage;
    case FileOperationStatus::KeyFailed:  // reported
        return kExitIoError;
    case FileOperationStatus::EmptyHeader:
        // Silent on the Decryption page; here the exit code alone would leave the user guessing.
    case FileOperationStatus::NotEncrypted:
        reportWarning(kFileNotEncrypted);
        return kExitNotEncrypted;
    case FileOperationStatus::WrongPassword:
        reportWarning(kWrongPassword);
        return kExitWrongPassword;
    case FileOperationStatus::Damaged:
        reportModernFailure(ModernStatus::Damaged, ModernSubject::File);
        return kExitNotEncrypted;
    case FileOperationStatus::FormatChanged:  // no retry rounds here
        break;
    }
    return kExitIoError;
}

// Runs the job to its end; Ctrl+C cancels it. Returns the exit code of its outcome.
int runJob(CFileJobThread& thread, ProgressLine& line) {
    StopSignals signals;
    bool started = false;
    StopSignals::startBlocked([&] { started = thread.start(); });
    if (!started) return kExitIoError;  // reported
    bool cancelled = false;
    while (!thread.waitFor(std::chrono::milliseconds(50))) {
        if (!cancelled && g_stopSignals.load() != 0) {
            thread.cancel();
            cancelled = true;
        }
    }
    thread.wait();
    line.clear();
    switch (thread.outcome()) {
    case JobOutcome::Completed:
        return kExitOk;
    case JobOutcome::Cancelled:
        std::fprintf(stderr, "Cancelled; the files are as they were.\n");
        return kExitCancelled;
    case JobOutcome::NotEncrypted:
        return kExitNotEncrypted;
    case JobOutcome::FillerMismatch:  // the caller says it
        return kExitWrongPassword;
    case JobOutcome::Failed:
    case JobOutcome::NotEnded:
        break;
    }
    return kExitIoError;
}

// The password of a file command: from --password-file or --password-fd, else typed (twice when
// `confirm`); `passes` go with it.
PasswordCallback passwordFromArguments(const Arguments& args, bool confirm, int passes = 1) {
    return [&args, confirm, passes](const PasswordRequest&, PasswordAnswer& answer) {
        auto password = obtainPassword(args, confirm);
        if (!password) return false;
        answer.password = std::move(*password);
        secureWipe(*password);
        answer.passes = passes;
        return true;
    };
}

bool progressShown(bool quiet) { return !quiet && ::isatty(2) == 1; }

// Runs the job of a file operation to its end, or maps why there is none. `outcome` (may be null)
// receives how the job ended.
int runOperation(FileOperationResult result, const FileCommand& command, JobOutcome* outcome = nullptr) {
    if (!result.job) return exitCodeOf(result);
    ProgressLine line(progressShown(command.quiet));
    JobSeam seam(line, command.quiet);
    std::unique_ptr<CFileJobThread> thread = result.job->makeThread(line, nullptr, nullptr);
    result.job.reset();  // the key copied into the job goes now
    const int code = runJob(*thread, line);
    if (outcome != nullptr) *outcome = thread->outcome();
    const auto* modern = dynamic_cast<const CModernFileJobThread*>(thread.get());
    if (modern == nullptr || thread->kind() != JobKind::Decryption) return code;
    // A modern job detects a wrong password, a changed or a cut file itself (and reported it).
    switch (modern->modernStatus()) {
    case ModernStatus::WrongPassword:
        return kExitWrongPassword;
    case ModernStatus::Damaged:
    case ModernStatus::NotThisFormat:
        return kExitNotEncrypted;
    default:
        return code;
    }
}

}  // namespace

int runEncryptFile(const Args& argv) {
    auto command = parseFileCommand(argv, {kPassesOption, kDataFolderOption, kFormatOption},
                                    {kCheckOption, kNoCheckOption}, kEncryptFileUsage);
    if (!command) return kExitUsage;
    auto format = readEncryptionFormat(command->args);
    if (!format) return kExitUsage;
    std::optional<EncryptionOptions> options;
    if (*format == EncryptionFormat::Compatible && !(options = readEncryptionOptions(command->args)))
        return kExitUsage;

    FileEncryptionInput input;
    input.sourcePath = command->source;
    input.targetPath = command->target;
    input.modern = *format == EncryptionFormat::Modern;
    input.applicationData = applicationDataFolder();
    // Before the password is asked: a missing or locked file needs no password.
    input.passwordFirst = false;
    FileQuestions questions;
    questions.password = passwordFromArguments(command->args, /*confirm=*/true, options ? options->passes : 1);
    questions.otherNames = [&](const OtherNames& names) { return otherNamesAccepted(names, *command, true); };
    return runOperation(encryptFileOperation(input, questions), *command);
}

int runDecryptFile(const Args& argv) {
    auto command = parseFileCommand(argv, {}, {}, kDecryptFileUsage);
    if (!command) return kExitUsage;
    const bool force = command->args.has(kForceOption);

    FileDecryptionInput input;
    input.sourcePath = command->source;
    input.targetPath = command->target;
    input.applicationData = applicationDataFolder();
    input.otherNamesFirst = true;
    // Kept for a second round after a filler mismatch: a password file descriptor reads once.
    std::string keptPassword;
    input.keptPassword = &keptPassword;
    FileQuestions questions;
    questions.password = passwordFromArguments(command->args, /*confirm=*/false);
    questions.otherNames = [&](const OtherNames& names) { return otherNamesAccepted(names, *command, false); };
    questions.keyCost = [&](const std::string& warning) {
        if (force) return true;
        std::fprintf(stderr, "%s\nNothing was decrypted; give --force to derive the key anyway.\n", warning.c_str());
        return false;
    };
    questions.uncheckedBeside = [&](const std::string& newPath) {
        if (!force) reportUncheckedRefused(newPath);
        return force;
    };
    JobOutcome outcome = JobOutcome::NotEnded;
    int code = runOperation(decryptFileOperation(input, questions), *command, &outcome);
    if (outcome == JobOutcome::FillerMismatch) {
        if (!force) {
            reportFillerMismatch(unverifiedResultPath(input.sourcePath, input.targetPath));
        } else {
            // The go-ahead: the same password, the filler not checked, nothing replaced.
            input.round = DecryptionRound::DecryptAnyway;
            input.checkFiller = false;
            code = runOperation(decryptFileOperation(input, questions), *command);
        }
    }
    secureWipe(keptPassword);
    return code;
}

}  // namespace svk::cli
