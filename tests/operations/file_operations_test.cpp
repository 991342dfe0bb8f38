// The two file operations driven by scripted answers: the status of each way they stop, the
// password asked (or not), the round after a wrong password, and that no way out leaves the
// source open or the target's folder pinned.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cipher/encrypted_text.h"
#include "cipher/modern_header.h"
#include "cipher/modern_status.h"
#include "jobs/modern_file_job_thread.h"
#include "operations/file_decryption.h"
#include "operations/file_encryption.h"
#include "jobs/unverified_result.h"
#include "tests/support/foreign_file.h"
#include "tests/support/open_files.h"
#include "tests/support/recording_seam.h"
#include "tests/support/test_paths.h"

namespace svk {
namespace {

// The file is opened binary and truncated, so old content is replaced entirely. The temporary
// stream closes at the end of the statement, before any operation opens the file.
void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Small chunks and a cheap key: the modern jobs run fast.
constexpr ModernParameters kSmall{12, 1, 64, 1};

// The answers a front end gives, in order; a password of nullopt gives up.
struct Script {
    // Each password question takes the front answer, and nullopt or an empty queue gives up.
    std::deque<std::optional<std::string>> passwords;
    // The answers to the other-names, key-cost and unchecked-beside questions stay the same
    // however often each is asked.
    bool otherNames = true;
    bool keyCost = true;
    bool uncheckedBeside = true;
    int asked = 0;  // passwords asked
    std::vector<std::string> besideAsked;  // the new files named by the unchecked question

    // The lambdas capture `this`, so the Script must outlive the FileQuestions it returns, and
    // every count lands in the script.
    FileQuestions questions() {
        FileQuestions q;
        q.password = [this](const PasswordRequest&, PasswordAnswer& answer) {
            ++asked;
            // An empty queue gives up without popping, while a nullopt is consumed so that a later
            // question takes the next answer.
            if (passwords.empty() || !passwords.front()) {
                if (!passwords.empty()) passwords.pop_front();
                return false;
            }
            answer.password = *passwords.front();
            answer.passes = 2;
            passwords.pop_front();
            return true;
        };
        q.otherNames = [this](const OtherNames&) { return otherNames; };
        q.keyCost = [this](const std::string&) { return keyCost; };
        q.uncheckedBeside = [this](const std::string& newPath) {
            besideAsked.push_back(newPath);
            return uncheckedBeside;
        };
        return q;
    }
};

class FileOperations : public ::testing::Test {
protected:
    // The application data lives in the temporary folder. The small parameters are given to
    // encryption only, and decryption is given none here.
    FileEncryptionInput encryption(const std::string& source, const std::string& target, bool modern) const {
        FileEncryptionInput input;
        input.sourcePath = source;
        input.targetPath = target;
        input.modern = modern;
        input.applicationData = dir_.file("appdata");
        input.parameters = kSmall;
        return input;
    }
    FileDecryptionInput decryption(const std::string& source, const std::string& target,
                                   DecryptionRound round = DecryptionRound::First) const {
        FileDecryptionInput input;
        input.sourcePath = source;
        input.targetPath = target;
        input.applicationData = dir_.file("appdata");
        input.round = round;
        return input;
    }
    // Runs the job of a Ready result to its end.
    JobOutcome run(FileOperationResult& result, ModernStatus* modern = nullptr) {
        JobObserver observer;
        // The thread is made from the job, and the job is then reset, so the thread alone holds
        // the files. A thread that does not start reports NotEnded without waiting.
        std::unique_ptr<CFileJobThread> thread = result.job->makeThread(observer, nullptr, &flags_);
        result.job.reset();
        if (!thread->start()) return JobOutcome::NotEnded;
        thread->wait();
        // The reference dynamic_cast throws std::bad_cast unless the thread is a modern job, so
        // pass `modern` only for a modern operation.
        if (modern != nullptr) *modern = dynamic_cast<const CModernFileJobThread&>(*thread).modernStatus();
        return thread->outcome();
    }
    // Encrypts `plain` into `path` in the format asked for.
    void sealed(const std::string& path, const std::string& plain, bool modern) {
        // The file is encrypted in place (source equals target) with the password "right". Fatal
        // assertions in a helper return only from the helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        writeBytes(path, plain);
        Script script;
        script.passwords = {"right"};
        FileOperationResult result = encryptFileOperation(encryption(path, path, modern), script.questions());
        ASSERT_EQ(result.status, FileOperationStatus::Ready);
        ASSERT_EQ(run(result), JobOutcome::Completed);
    }

    // The fixture holds the temporary folder, the seam that records every message, and the running
    // flags handed to each job thread.
    test::TempDir dir_;
    test::RecordingSeam seam_;
    JobRunningFlags flags_;
};

// Every way an operation stops before a job: its status, whether a password was asked, and the
// files let go (the descriptor count back where it was, the source unlocked).
TEST_F(FileOperations, EveryStopBeforeAJobSaysWhyAndLetsTheFilesGo) {
    const std::string plain = dir_.file("plain.txt");
    writeBytes(plain, "some plain words");
    const std::string linked = dir_.file("linked.txt");
    writeBytes(linked, "a file with two names");
    // A hard link gives the file a second name, which is what the other-names question is about.
    ASSERT_EQ(::link(linked.c_str(), dir_.file("second-name").c_str()), 0);
    const std::string empty = dir_.file("empty");
    writeBytes(empty, "");
    const std::string compatible = dir_.file("compatible.enc");
    ASSERT_NO_FATAL_FAILURE(sealed(compatible, "compatible plain", false));
    const std::string modern = dir_.file("modern.svk");
    ASSERT_NO_FATAL_FAILURE(sealed(modern, std::string(10000, 'm'), true));
    const std::string checked = dir_.file("checked.enc");
    {
        // A header with a check value, as another installation writes it.
        CCipher cipher;
        // Only the header counts here: a wrong password is refused by its check value before any
        // job exists.
        writeBytes(checked, BuildEncryptedHeaderFrom(cipher, "right", 1, true, "1Aa2Bb", "3Cc4Dd", 8, 9) + "0*" +
                                      std::string(32, 'x'));
    }
    const std::string cut = dir_.file("cut.svk");
    // The header plus 10 bytes is less than one tag, so no chunk fits, and the operation stops as
    // Damaged before a password is asked.
    writeBytes(cut, test::readFileBytes(modern).substr(0, kModernHeaderBytes + 10));
    const std::string missing = dir_.file("missing");
    const std::string out = dir_.file("out");

    using Status = FileOperationStatus;
    struct Case {
        const char* name;
        std::function<FileOperationResult(Script&)> operation;
        std::deque<std::optional<std::string>> passwords;
        bool yes;  // the answer to every question
        Status status;
        int asked;
    };
    // The asked column shows the order of checks. File checks, emptiness and format come before
    // the password (0), while a check value, a cancel and passwordFirst come after it (1). A
    // modern in-place decryption asks its password before the other-names question, whereas
    // encryption asks about other names with no password asked.
    const Case cases[] = {
        {"encrypt: no source", [&](Script& s) { return encryptFileOperation(encryption(missing, out, false), s.questions()); },
         {"pw"}, true, Status::CheckFailed, 0},
        {"encrypt: a folder as target", [&](Script& s) { return encryptFileOperation(encryption(plain, dir_.path(), false), s.questions()); },
         {"pw"}, true, Status::CheckFailed, 0},
        {"encrypt: cancelled at the password", [&](Script& s) { return encryptFileOperation(encryption(plain, out, true), s.questions()); },
         {std::nullopt}, true, Status::GaveUp, 1},
        {"encrypt: other names, No", [&](Script& s) { return encryptFileOperation(encryption(linked, linked, false), s.questions()); },
         {"pw"}, false, Status::Declined, 0},
        {"encrypt, password first: no source", [&](Script& s) {
             FileEncryptionInput input = encryption(missing, out, false);
             input.passwordFirst = true;
             return encryptFileOperation(input, s.questions());
         }, {"pw"}, true, Status::CheckFailed, 1},
        {"decrypt: no source", [&](Script& s) { return decryptFileOperation(decryption(missing, out), s.questions()); },
         {"pw"}, true, Status::CheckFailed, 0},
        {"decrypt: empty file", [&](Script& s) { return decryptFileOperation(decryption(empty, out), s.questions()); },
         {"pw"}, true, Status::EmptyHeader, 0},
        {"decrypt: not encrypted", [&](Script& s) { return decryptFileOperation(decryption(plain, out), s.questions()); },
         {"pw"}, true, Status::NotEncrypted, 0},
        {"decrypt: wrong password for a check value", [&](Script& s) { return decryptFileOperation(decryption(checked, out), s.questions()); },
         {"wrong"}, true, Status::WrongPassword, 1},
        {"decrypt: compatible, cancelled at the password", [&](Script& s) { return decryptFileOperation(decryption(compatible, out), s.questions()); },
         {std::nullopt}, true, Status::GaveUp, 1},
        {"decrypt: modern, cancelled at the password", [&](Script& s) { return decryptFileOperation(decryption(modern, out), s.questions()); },
         {std::nullopt}, true, Status::GaveUp, 1},
        {"decrypt: modern, cut before its first chunk", [&](Script& s) { return decryptFileOperation(decryption(cut, out), s.questions()); },
         {"right"}, true, Status::Damaged, 0},
        {"decrypt: modern in place with other names, No", [&](Script& s) {
             const std::string twice = dir_.file("twice.svk");
             std::filesystem::copy_file(modern, twice, std::filesystem::copy_options::overwrite_existing);
             ::link(twice.c_str(), dir_.file("twice-link").c_str());
             return decryptFileOperation(decryption(twice, twice), s.questions());
         }, {"right"}, false, Status::Declined, 1},
        {"decrypt: a modern retry finds a compatible file", [&](Script& s) {
             // A round meant for one format that finds the other stops with FormatChanged and asks
             // nothing, in both directions.
             return decryptFileOperation(decryption(compatible, out, DecryptionRound::ModernRetry), s.questions());
         }, {"right"}, true, Status::FormatChanged, 0},
        {"decrypt: a compatible round finds a modern file", [&](Script& s) {
             return decryptFileOperation(decryption(modern, out, DecryptionRound::AskAgain), s.questions());
         }, {"right"}, true, Status::FormatChanged, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The count is taken per case, after the fixture files exist, so only what the operation
        // leaves open changes it.
        const int before = test::openDescriptorCount();
        Script script;
        script.passwords = c.passwords;
        // One answer serves all three yes-or-no questions of the case.
        script.otherNames = script.keyCost = script.uncheckedBeside = c.yes;
        {
            const FileOperationResult result = c.operation(script);
            EXPECT_EQ(result.status, c.status);
            EXPECT_FALSE(result.job.has_value());
        }
        EXPECT_EQ(script.asked, c.asked);
        EXPECT_EQ(test::openDescriptorCount(), before) << "a file or folder left open";
        for (const std::string& path : {plain, linked, compatible, modern, checked, cut})
            EXPECT_TRUE(test::fileUnlocked(path)) << path;
        // No case may create the target.
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

TEST_F(FileOperations, ACheckFailureCarriesTheErrorNumberAndThePath) {
    Script script;
    const std::string missing = dir_.file("missing");
    // The missing source makes the check fail on opening. The result carries the errno of that
    // open (ENOENT) and the path, both of which appear in fileCheckText.
    const FileOperationResult result = decryptFileOperation(decryption(missing, dir_.file("out")), script.questions());
    ASSERT_EQ(result.status, FileOperationStatus::CheckFailed);
    EXPECT_EQ(result.check.status, FileCheckStatus::SourceNotOpened);
    EXPECT_EQ(result.check.cause, ENOENT);
    EXPECT_EQ(fileCheckText(result.check), "Could not open file \"" + missing + "\", open error " + std::to_string(ENOENT));
}

// A job that is ready but never runs lets its files go as well: a front end that cannot open its
// progress window drops it.
TEST_F(FileOperations, AReadyJobThatNeverRunsLetsTheFilesGo) {
    const std::string plain = dir_.file("plain.txt");
    writeBytes(plain, "some plain words");
    for (bool modern : {false, true}) {
        SCOPED_TRACE(modern ? "modern" : "compatible");
        const int before = test::openDescriptorCount();
        Script script;
        script.passwords = {"pw"};
        {
            // The target is the source itself, and the Ready result keeps the source locked while
            // it holds the unrun job.
            FileOperationResult result = encryptFileOperation(encryption(plain, plain, modern), script.questions());
            ASSERT_EQ(result.status, FileOperationStatus::Ready);
            EXPECT_FALSE(test::fileUnlocked(plain)) << "held while the job is ready";
        }
        // The result and its job died at the block's end, so the descriptors, the lock and the
        // file's bytes must be back as before.
        EXPECT_EQ(test::openDescriptorCount(), before);
        EXPECT_TRUE(test::fileUnlocked(plain));
        EXPECT_EQ(test::readFileBytes(plain), "some plain words");
    }
}

// A wrong password of the modern format is found by the job; the retry round asks again (no
// default) without the questions of the first round, and decrypts.
TEST_F(FileOperations, AWrongModernPasswordIsFollowedByARetryRound) {
    const std::string source = dir_.file("modern.svk");
    const std::string plain(20000, 'q');
    ASSERT_NO_FATAL_FAILURE(sealed(source, plain, true));
    const std::string sealedBytes = test::readFileBytes(source);
    const std::string target = dir_.file("plain.out");

    Script script;
    script.passwords = {"wrong"};
    FileOperationResult first = decryptFileOperation(decryption(source, target), script.questions());
    ASSERT_EQ(first.status, FileOperationStatus::Ready);
    ModernStatus status = ModernStatus::Ok;
    // The wrong password passes the operation and is found by the job: it fails with the modern
    // status WrongPassword, writes no target and leaves the source byte for byte.
    EXPECT_EQ(run(first, &status), JobOutcome::Failed);
    EXPECT_EQ(status, ModernStatus::WrongPassword);
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_EQ(test::readFileBytes(source), sealedBytes);

    script.passwords = {"right"};
    script.keyCost = script.otherNames = false;  // not asked again
    FileOperationResult retry =
        decryptFileOperation(decryption(source, target, DecryptionRound::ModernRetry), script.questions());
    ASSERT_EQ(retry.status, FileOperationStatus::Ready);
    EXPECT_EQ(run(retry, &status), JobOutcome::Completed);
    // One password per round gives two in all, so the retry asked once more.
    EXPECT_EQ(script.asked, 2);
    EXPECT_EQ(test::readFileBytes(target), plain);
    // Once both jobs have ended, no decryption is counted as running.
    EXPECT_EQ(flags_.decryptionRunning.load(), 0);
}

// A compatible file's filler tells a wrong password only once the job has run; "Decrypt anyway"
// uses the kept password with the filler unchecked, and asks nothing.
TEST_F(FileOperations, AFillerMismatchRoundUsesTheKeptPassword) {
    const std::string source = dir_.file("compatible.enc");
    ASSERT_NO_FATAL_FAILURE(sealed(source, "compatible plain", false));
    const std::string target = dir_.file("plain.out");
    std::string kept;

    Script script;
    script.passwords = {"wrong"};
    FileDecryptionInput input = decryption(source, target);
    // keptPassword receives the password given in this round, and the DecryptAnyway round uses it.
    input.keptPassword = &kept;
    FileOperationResult first = decryptFileOperation(input, script.questions());
    ASSERT_EQ(first.status, FileOperationStatus::Ready);
    // The job finds the filler mismatch, stops as FillerMismatch and writes no target.
    EXPECT_EQ(run(first), JobOutcome::FillerMismatch);
    EXPECT_EQ(kept, "wrong");
    EXPECT_FALSE(std::filesystem::exists(target));

    input.round = DecryptionRound::DecryptAnyway;
    input.checkFiller = false;
    FileOperationResult anyway = decryptFileOperation(input, script.questions());
    ASSERT_EQ(anyway.status, FileOperationStatus::Ready);
    EXPECT_EQ(run(anyway), JobOutcome::Completed);
    EXPECT_EQ(script.asked, 1) << "the kept password, not asked again";
    // With the filler unchecked, the wrong key still completes, and its output differs from the
    // plain.
    EXPECT_NE(test::readFileBytes(target), "compatible plain");

    // AskAgain with the filler checked asks for a new password, and the right one gives the plain.
    input.round = DecryptionRound::AskAgain;
    input.checkFiller = true;
    script.passwords = {"right"};
    FileOperationResult again = decryptFileOperation(input, script.questions());
    ASSERT_EQ(again.status, FileOperationStatus::Ready);
    EXPECT_EQ(run(again), JobOutcome::Completed);
    EXPECT_EQ(test::readFileBytes(target), "compatible plain");
}

// A wrong password with the user's go-ahead, on a file nothing can check (another writer's, with
// no check value and too little filler) and on one of ours whose filler did not decrypt as
// expected: the result never takes the place of a file. In place and over an existing target it
// goes to a new file beside the source, named in the question and in the completion message;
// the encrypted file and the target stay byte for byte. A new target simply receives it.
TEST_F(FileOperations, AResultNothingChecksNeverReplacesAFile) {
    enum class Target { InPlace, Existing, New };
    struct Kind {
        const char* name;
        std::string sealed;
        bool ours;  // our filler: the job finds the mismatch, the go-ahead is a round of its own
    };
    const std::string ours = dir_.file("ours.enc");
    ASSERT_NO_FATAL_FAILURE(sealed(ours, std::string(45, 'o'), false));
    // The foreign kinds differ in their filler: none, or 5 zero bytes, and neither can reveal a
    // wrong password.
    const Kind kinds[] = {
        {"ours", test::readFileBytes(ours), true},
        {"foreign, no filler", test::foreignEncryptedFile(std::string(64, 'f'), "", 1, false), false},
        {"foreign, 5 zero filler bytes", test::foreignEncryptedFile(std::string(27, 'f'), std::string(5, '\0'), 2, false),
         false},
    };
    for (const Kind& kind : kinds) {
        for (Target where : {Target::InPlace, Target::Existing, Target::New}) {
            for (bool takenName : {false, true}) {
                SCOPED_TRACE(std::string(kind.name) + (where == Target::InPlace ? ", in place"
                                                       : where == Target::Existing ? ", existing target" : ", new target") +
                             (takenName ? ", first new name taken" : ""));
                // Each combination starts in a fresh folder, so names taken in earlier rounds do
                // not shift the expected name.
                std::filesystem::remove_all(dir_.file("w"));
                std::filesystem::create_directory(dir_.file("w"));
                const std::string source = dir_.file("w/doc.txt");
                writeBytes(source, kind.sealed);
                const std::string target = where == Target::InPlace ? source : dir_.file("w/out.txt");
                if (where == Target::Existing) writeBytes(target, "the target's own bytes");
                // Taking the first name makes the next free one ".decrypted-2".
                if (takenName) writeBytes(source + ".decrypted", "someone else's");
                // In place or over an existing target, the result goes beside the source, and only
                // a new target receives it directly.
                const bool replaces = where != Target::New;
                const std::string expected =
                    !replaces ? target : source + (takenName ? ".decrypted-2" : ".decrypted");
                // unverifiedResultPath is checked against this rule before any operation runs.
                EXPECT_EQ(unverifiedResultPath(source, target), expected);

                // The seam is cleared so that only this combination's completion message is
                // compared.
                seam_.clear();
                std::string kept;
                Script script;
                script.passwords = {"wrong"};
                FileDecryptionInput input = decryption(source, target);
                input.keptPassword = &kept;
                FileOperationResult first = decryptFileOperation(input, script.questions());
                ASSERT_EQ(first.status, FileOperationStatus::Ready);
                // For our own filler neither round asks the beside question. The job finds the
                // mismatch and leaves the source intact, and the DecryptAnyway round then
                // completes.
                if (kind.ours) {
                    EXPECT_TRUE(script.besideAsked.empty()) << "our filler is checked";
                    EXPECT_EQ(run(first), JobOutcome::FillerMismatch);
                    EXPECT_EQ(test::readFileBytes(source), kind.sealed);
                    input.round = DecryptionRound::DecryptAnyway;
                    input.checkFiller = false;
                    FileOperationResult anyway = decryptFileOperation(input, script.questions());
                    ASSERT_EQ(anyway.status, FileOperationStatus::Ready);
                    EXPECT_TRUE(script.besideAsked.empty()) << "the front end asked already";
                    EXPECT_EQ(run(anyway), JobOutcome::Completed);
                } else {
                    // A foreign file is asked about in the first round, naming the new file, and
                    // only when the result would replace a file.
                    const std::vector<std::string> asked =
                        replaces ? std::vector<std::string>{expected} : std::vector<std::string>{};
                    EXPECT_EQ(script.besideAsked, asked);
                    EXPECT_EQ(run(first), JobOutcome::Completed);
                }
                EXPECT_EQ(test::readFileBytes(source), kind.sealed) << "the encrypted file stays";
                if (where == Target::Existing) {
                    EXPECT_EQ(test::readFileBytes(target), "the target's own bytes");
                }
                if (takenName) {
                    EXPECT_EQ(test::readFileBytes(source + ".decrypted"), "someone else's");
                }
                EXPECT_TRUE(std::filesystem::exists(expected));
                // When a file is replaced, the completion message names the new file beside the
                // source; otherwise it is the plain completion text.
                const std::string done = replaces ? completedBesideText(source, target, expected) : "Decryption is completed.";
                EXPECT_EQ(seam_.texts(), std::vector<std::string>{done});
                if (replaces) {
                    EXPECT_NE(done.find(expected), std::string::npos) << "the new file is named";
                }
            }
        }
    }
}

// Answering No to the unchecked question writes nothing anywhere.
TEST_F(FileOperations, NoToTheUncheckedQuestionWritesNothing) {
    const std::string source = dir_.file("foreign.enc");
    const std::string sealedBytes = test::foreignEncryptedFile(std::string(64, 'f'), "", 1, false);
    writeBytes(source, sealedBytes);
    Script script;
    script.passwords = {"right"};
    script.uncheckedBeside = false;
    // A foreign file decrypted in place: the beside question comes before the password, and No
    // declines with nothing written.
    const FileOperationResult result = decryptFileOperation(decryption(source, source), script.questions());
    EXPECT_EQ(result.status, FileOperationStatus::Declined);
    EXPECT_EQ(script.asked, 0) << "asked before the password";
    EXPECT_EQ(script.besideAsked, std::vector<std::string>{source + ".decrypted"});
    EXPECT_EQ(test::readFileBytes(source), sealedBytes);
    EXPECT_FALSE(std::filesystem::exists(source + ".decrypted"));
}

}  // namespace
}  // namespace svk
