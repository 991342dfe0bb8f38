// Encrypting and decrypting whole files: format, progress, messages, in place and beside.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "cipher/encrypted_text.h"
#include "cipher/rijndael.h"
#include "jobs/block_workers.h"
#include "jobs/encryption_thread.h"
#include "platform/core/folders.h"
#include "tests/jobs/job_harness.h"
#include "tests/support/test_paths.h"

namespace svk {
namespace {

using test::ObservedCall;
using test::readFileBytes;

// The plain bytes and `pad` zero bytes, every 32-byte block encrypted on its own with the
// one-block call, once per pass.
std::string referenceBody(std::string plain, std::int32_t pad, const std::string& keyMaterial,
                          const std::string& ivText, int passes) {
    // Filler is zero bytes appended before encryption; a pad of 28 on 100 bytes gives 128 bytes,
    // four blocks.
    plain.resize(plain.size() + static_cast<std::size_t>(pad), '\0');
    CCipher cipher;
    RijndaelKey key;
    EXPECT_EQ(makeKey(&key, kDirectionEncrypt, keyMaterial.c_str()), kRijndaelOk);
    EXPECT_EQ(cipherInit(&cipher, ivText.c_str()), kRijndaelOk);
    // Each pass runs over the whole buffer again with the same key and cipher object, so pass two
    // encrypts the output of pass one.
    for (int pass = 0; pass < passes; ++pass)
        for (std::size_t o = 0; o < plain.size(); o += 32)
            EXPECT_EQ(blockEncrypt(&cipher, &key, reinterpret_cast<std::uint8_t*>(plain.data() + o)), kRijndaelBlockDone);
    return plain;
}

int permissionsOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    // Only the permission bits are compared, set-id and sticky bits included, not the file type.
    return static_cast<int>(st.st_mode & 07777);
}

// The observer saw: started, each pass and then the writing of the result, the whole job's
// figure going from 0 to 100 % without a step back, and the end exactly once as the last call.
void expectProgressShape(const test::RecordingObserver& observer, JobKind kind, int passes) {
    // calls() is the ordered record of every observer call, so front and back are the first and
    // last.
    auto calls = observer.calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls.front().kind, ObservedCall::Started);
    EXPECT_EQ(calls.front().value, static_cast<std::int32_t>(kind));
    EXPECT_EQ(calls.back().kind, ObservedCall::Ended);
    EXPECT_EQ(calls.back().value, static_cast<std::int32_t>(kind));
    // Counting Ended separately catches a second end that is not the last call.
    EXPECT_EQ(observer.count(ObservedCall::Ended), 1);
    std::vector<test::StageStart> stages;
    // Passes are numbered from 1; two passes expect {Passes,1}, {Passes,2}, then
    // {WritingResult,0}.
    for (int pass = 1; pass <= passes; ++pass) stages.push_back({JobStage::Passes, pass});
    stages.push_back({JobStage::WritingResult, 0});
    test::expectWholeJobProgress(observer, kind, stages);
    // Every report carries the job's total pass count, not the pass under way.
    for (const JobProgress& p : observer.reports()) EXPECT_EQ(p.passes, passes);
}

// One parameter of the round trip: plain size in bytes and number of encryption passes.
struct RoundTrip {
    std::size_t size;
    int passes;
};

class FileJobRoundTrip : public ::testing::TestWithParam<RoundTrip> {
protected:
    std::string appData() const { return dir_.file("appdata"); }
    // The work folder is derived from the application data folder that every job in this suite
    // receives.
    std::string workFolder() const { return workFolderIn(appData()); }
    // Both the test folder and the work folder must hold no temporary files after a job, whether
    // it replaced the source or wrote another file.
    void expectNoTemporaryFiles() {
        EXPECT_TRUE(test::tempFilesIn(dir_.path()).empty());
        EXPECT_TRUE(test::tempFilesIn(workFolder()).empty());
    }

    test::TempDir dir_;
    test::RecordingSeam seam_;
};

TEST_P(FileJobRoundTrip, EncryptsInTheFormatAndDecryptsBack) {
    const auto [size, passes] = GetParam();
    // The seed depends on size and passes, so each parameter gets its own bytes and reruns get the
    // same ones.
    const std::string plain = test::randomBytes(size, static_cast<unsigned>(size * 7 + passes));
    // The pad brings the size to a multiple of 32 with at least kMinFillerBytes of filler and
    // below 40; for size 100 the choices are 28 or 60, and only 28 is below 40.
    const std::int32_t pad = WrittenPadCount(static_cast<std::int64_t>(size));
    ASSERT_EQ((size + static_cast<std::size_t>(pad)) % 32, 0u);
    ASSERT_GE(pad, kMinFillerBytes);
    ASSERT_LT(pad, 40);

    // The same data runs once to a separate file and once over the source itself.
    for (bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "to another file");
        // Clearing drops the previous round's messages, so the comparison below sees only this
        // job's.
        seam_.clear();
        const std::string source = dir_.file("document");
        const std::string encrypted = inPlace ? source : dir_.file("document.enc");
        test::writeBytes(source, plain);
        // The source gets 0640 so the in-place rounds can check that replacing it keeps those
        // bits.
        ASSERT_EQ(::chmod(source.c_str(), 0640), 0);

        test::RecordingObserver encObserver;
        // The check value is asked for except with two passes, which the header check below relies
        // on.
        auto run = test::encryptFile(source, encrypted, "pass word", passes, passes != 2, appData(), encObserver);
        ASSERT_EQ(run.outcome, JobOutcome::Completed);
        // A success: the program's name as caption and the information icon.
        const test::RecordedMessage completed{"Silvervaultkeeperstudio", "", "Encryption is completed.", 200};
        EXPECT_EQ(seam_.messages(), std::vector<test::RecordedMessage>{completed});
        expectProgressShape(encObserver, JobKind::Encryption, passes);
        expectNoTemporaryFiles();
        if (inPlace) {
            EXPECT_EQ(permissionsOf(source), 0640);
        }
        if (!inPlace) {
            // Encrypting to another file leaves the source bytes untouched.
            EXPECT_EQ(readFileBytes(source), plain);
        }

        const std::string file = readFileBytes(encrypted);
        // The header lies within the first 256 bytes, and bodyStart gives where the encrypted body
        // begins.
        auto header = ParseEncryptedHeader(file.substr(0, 256));
        ASSERT_TRUE(header);
        EXPECT_EQ(header->passes, passes);
        EXPECT_EQ(header->padCount, pad);
        EXPECT_EQ(header->checkValue.empty(), passes == 2);
        EXPECT_LT(header->bodyStart, 256);
        // The file is header, plain bytes and pad and nothing more; size 100 with a pad of 28
        // gives bodyStart + 128.
        ASSERT_EQ(file.size(), static_cast<std::size_t>(header->bodyStart) + size + static_cast<std::size_t>(pad));
        // run carries the key material and IV text the job derived from the password, so the
        // reference can repeat the encryption block by block without the job's chunking.
        EXPECT_TRUE(file.substr(static_cast<std::size_t>(header->bodyStart)) ==
                    referenceBody(plain, pad, run.keyMaterial, run.ivText, passes));

        seam_.clear();
        const std::string decrypted = inPlace ? source : dir_.file("document.out");
        test::RecordingObserver decObserver;
        // No pass count is passed here; decryption must take it from the header.
        auto back = test::decryptFile(encrypted, decrypted, "pass word", appData(), decObserver);
        ASSERT_EQ(back.outcome, JobOutcome::Completed);
        // Only the message texts are compared here, unlike the full records checked after
        // encryption.
        EXPECT_EQ(seam_.texts(), std::vector<std::string>{"Decryption is completed."});
        expectProgressShape(decObserver, JobKind::Decryption, passes);
        EXPECT_TRUE(readFileBytes(decrypted) == plain);
        expectNoTemporaryFiles();
        if (inPlace) {
            // Decrypting in place must keep the 0640 that encrypting in place kept.
            EXPECT_EQ(permissionsOf(source), 0640);
        }
    }
}

// Sizes around kChunkBytes and its multiples make reads end exactly at, just before and just after
// a chunk boundary.
constexpr std::size_t kChunk = kChunkBytes;
INSTANTIATE_TEST_SUITE_P(
    SizesAndPasses, FileJobRoundTrip,
    ::testing::Values(RoundTrip{0, 1}, RoundTrip{1, 1}, RoundTrip{31, 2}, RoundTrip{32, 1}, RoundTrip{33, 3},
                      RoundTrip{64, 2}, RoundTrip{100, 1}, RoundTrip{4095, 2}, RoundTrip{4096, 1}, RoundTrip{4097, 3},
                      RoundTrip{70001, 2}, RoundTrip{kChunk - 1, 1}, RoundTrip{kChunk, 2}, RoundTrip{kChunk + 33, 3},
                      RoundTrip{3 * kChunk + 1000, 1}, RoundTrip{5 * kChunk + 7, 2}),
    [](const auto& info) {
        // Test names carry both values, such as size4097_passes3.
        return "size" + std::to_string(info.param.size) + "_passes" + std::to_string(info.param.passes);
    });

class FileJobPlacement : public ::testing::Test {
protected:
    test::TempDir dir_;
    test::RecordingSeam seam_;
};

// The folder of the temporary file, seen from the job thread during the first pass; the file has
// no name there.
std::string tempFolderOf(const std::string& source, const std::string& target, const std::string& appData) {
    test::RecordingObserver observer;
    std::string folder;
    // Phase 1 is the first pass; the callback runs on the job thread while the temporary file is
    // open.
    observer.onPhase = [&](int phase) {
        if (phase != 1) return;
        const CFileJobThread& job = *observer.thread.load();
        char name[4096];
        // The link under /proc/self/fd names the file behind the descriptor, and for an unlinked
        // file the kernel appends " (deleted)", which shows the temporary file has no name while
        // the job runs.
        const std::string self = "/proc/self/fd/" + std::to_string(job.tempFile.fd());
        // readlink does not end the text with a zero byte, so the length n builds the path.
        const ssize_t n = ::readlink(self.c_str(), name, sizeof name - 1);
        ASSERT_GT(n, 0);
        const std::string path(name, static_cast<std::size_t>(n));
        EXPECT_TRUE(job.tempName.empty());
        EXPECT_NE(path.find(" (deleted)"), std::string::npos) << path;
        // The parent of the shown path is where the temporary file was made, and it must equal the
        // job's tempFolder once links are resolved.
        folder = parentFolder(path);
        EXPECT_EQ(resolvedPath(job.tempFolder), folder);
    };
    EXPECT_EQ(test::encryptFile(source, target, "pw", 1, true, appData, observer).outcome, JobOutcome::Completed);
    return folder;
}

TEST_F(FileJobPlacement, TemporaryFileGoesToTheWorkFolderOnTheTargetsFilesystem) {
    const std::string source = dir_.file("a");
    test::writeBytes(source, test::randomBytes(5000, 1));
    const std::string appData = dir_.file("xdg/data");
    ASSERT_FALSE(folderExists(appData));
    // Target and work folder share the test's filesystem, so the temporary file goes to the work
    // folder both for a separate target and in place.
    EXPECT_EQ(tempFolderOf(source, dir_.file("b"), appData), workFolderIn(appData));
    EXPECT_TRUE(folderExists(workFolderIn(appData)));  // created when missing
    EXPECT_TRUE(test::tempFilesIn(workFolderIn(appData)).empty());
    EXPECT_EQ(tempFolderOf(source, source, appData), workFolderIn(appData));
}

TEST_F(FileJobPlacement, TemporaryFileGoesBesideATargetOnAnotherFilesystem) {
    // /dev/shm serves as an application data folder on another filesystem; where it is missing or
    // on the same filesystem, the case cannot be built.
    if (!folderExists("/dev/shm") || onSameFilesystem("/dev/shm", dir_.path())) GTEST_SKIP() << "one filesystem only";
    char pattern[] = "/dev/shm/svk-appdata-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string appData = pattern;
    const std::string source = dir_.file("a");
    test::writeBytes(source, test::randomBytes(5000, 2));
    // With the work folder on another filesystem the temporary file is made beside the target, and
    // the work folder is never created.
    EXPECT_EQ(tempFolderOf(source, source, appData), dir_.path());
    EXPECT_FALSE(folderExists(workFolderIn(appData)));
    EXPECT_TRUE(test::tempFilesIn(dir_.path()).empty());
    ::rmdir(pattern);
}

TEST_F(FileJobPlacement, AnExistingTargetKeepsItsPermissionsAndANewOneGetsTheUsualOnes) {
    const std::string source = dir_.file("a");
    test::writeBytes(source, test::randomBytes(700, 3));
    ASSERT_EQ(::chmod(source.c_str(), 0600), 0);
    const std::string existing = dir_.file("existing");
    test::writeBytes(existing, "old content");
    ASSERT_EQ(::chmod(existing.c_str(), 0604), 0);
    test::RecordingObserver observer;
    ASSERT_EQ(test::encryptFile(source, existing, "pw", 1, true, dir_.file("d"), observer).outcome,
              JobOutcome::Completed);
    // The existing target keeps its own 0604 rather than taking the source's 0600.
    EXPECT_EQ(permissionsOf(existing), 0604);
    test::RecordingObserver observer2;
    const std::string fresh = dir_.file("fresh");
    ASSERT_EQ(test::encryptFile(source, fresh, "pw", 1, true, dir_.file("d"), observer2).outcome,
              JobOutcome::Completed);
    // A new target gets the default permissions, not the source's 0600.
    EXPECT_EQ(permissionsOf(fresh), defaultNewFilePermissions());
}

// Sets the process's umask for one test and puts the old one back.
class ScopedUmask {
public:
    // umask returns the previous mask, which the destructor puts back so later tests see the
    // original.
    explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(old_); }

private:
    mode_t old_;
};

TEST_F(FileJobPlacement, ADecryptedFileIsNoMoreReadableThanItsSourceInBothFormats) {
    enum Target { New, InPlace, Existing };
    // By the table, a new file gets the source's bits without set-id bits and under the umask
    // (0644 under 077 gives 0600); in place the source's bits stay even under 077; an existing
    // target gets only the bits both it and the source grant (0664 and 0640 give 0640).
    struct Case {
        const char* what;
        Target target;
        int sourceBits, umaskBits, existingBits, expected;
    } cases[] = {
        {"new, owner only", New, 0600, 022, 0, 0600},
        {"new, group may read", New, 0640, 022, 0, 0640},
        {"new, the umask still applies", New, 0644, 077, 0, 0600},
        {"new, no set-id bits", New, 04755, 022, 0, 0755},
        {"in place", InPlace, 0600, 022, 0, 0600},
        {"in place, group may read", InPlace, 0640, 077, 0, 0640},
        {"existing, readable by all", Existing, 0600, 022, 0644, 0600},
        {"existing, group keeps what the source grants", Existing, 0640, 022, 0664, 0640},
        {"existing, never widened", Existing, 0644, 022, 0600, 0600},
    };
    constexpr ModernParameters kSmall{12, 1, 64, 1};
    const std::string plain = test::randomBytes(5000, 9);
    // Each case runs for files in both the modern and the compatible format, all decrypted with
    // the same password.
    for (bool modern : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(modern ? "modern: " : "compatible: ") + c.what);
            const ScopedUmask mask(static_cast<mode_t>(c.umaskBits));
            const std::string source = dir_.file("secret.enc");
            // In place the target is the encrypted source itself, so decryption replaces it.
            const std::string target = c.target == InPlace ? source : dir_.file("secret.txt");
            ::unlink(source.c_str());
            ::unlink(target.c_str());
            test::writeBytes(dir_.file("secret"), plain);
            test::RecordingObserver encObserver;
            const auto encrypted =
                modern ? test::encryptModernFile(dir_.file("secret"), source, "pw", kSmall, dir_.file("d"), encObserver)
                       : test::encryptFile(dir_.file("secret"), source, "pw", 1, false, dir_.file("d"), encObserver);
            ASSERT_EQ(encrypted.outcome, JobOutcome::Completed);
            // The source's bits are set after encryption, so they are what decryption sees
            // whatever the encryption left.
            ASSERT_EQ(::chmod(source.c_str(), static_cast<mode_t>(c.sourceBits)), 0);
            if (c.target == Existing) {
                test::writeBytes(target, "old content");
                ASSERT_EQ(::chmod(target.c_str(), static_cast<mode_t>(c.existingBits)), 0);
            }
            test::RecordingObserver decObserver;
            ASSERT_EQ(test::decryptFile(source, target, "pw", dir_.file("d"), decObserver).outcome,
                      JobOutcome::Completed);
            EXPECT_TRUE(readFileBytes(target) == plain);
            EXPECT_EQ(permissionsOf(target), c.expected);
        }
    }
}

TEST_F(FileJobPlacement, ATargetThatIsALinkIsReplacedWhereItPoints) {
    const std::string real = dir_.file("real");
    const std::string plain = test::randomBytes(3000, 4);
    test::writeBytes(real, plain);
    const std::string link = dir_.file("link");
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
    test::RecordingObserver observer;
    // The link is both source and target, so the job must follow it to the real file.
    ASSERT_EQ(test::encryptFile(link, link, "pw", 1, true, dir_.file("d"), observer).outcome, JobOutcome::Completed);
    struct stat st {};
    // lstat rather than stat looks at the name itself, which must still be a link after the job.
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_NE(readFileBytes(real), plain);  // the data itself is encrypted, not just the link replaced
    test::RecordingObserver observer2;
    ASSERT_EQ(test::decryptFile(link, link, "pw", dir_.file("d"), observer2).outcome, JobOutcome::Completed);
    EXPECT_EQ(readFileBytes(real), plain);
}

// The target's name changes between the pre-check and the end of the job (during the password
// prompt, say): a link planted there, another file put there. The job replaces nothing and says so.
TEST_F(FileJobPlacement, ATargetChangedAfterThePrecheckIsLeftAlone) {
    const std::string source = dir_.file("a");
    const std::string plain = test::randomBytes(5000, 5);
    const std::string victim = dir_.file("victim");
    const std::string target = dir_.file("target");
    const std::string other = dir_.file("other");
    struct Case {
        const char* what;
        bool targetExists;
        std::function<void()> change;
        std::string expectedAtTarget;  // what is found under the target's name after the job
    };
    // The target's name is made to point at the victim; after the job the victim must be unchanged
    // and the name still resolves to it.
    const auto plantLink = [&] {
        ::unlink(target.c_str());
        ASSERT_EQ(::symlink(victim.c_str(), target.c_str()), 0);
    };
    const Case cases[] = {
        {"link planted over the target", true, plantLink, "the victim's file"},
        {"link planted where there was no target", false, plantLink, "the victim's file"},
        {"another file renamed onto the target", true, [&] { ASSERT_EQ(::rename(other.c_str(), target.c_str()), 0); },
         "another file"},
        {"a file created where there was no target", false, [&] { test::writeBytes(target, "another file"); },
         "another file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::writeBytes(source, plain);
        test::writeBytes(victim, "the victim's file");
        test::writeBytes(other, "another file");
        ::unlink(target.c_str());
        if (c.targetExists) test::writeBytes(target, "old target");
        for (bool inPlace : {false, true}) {
            // In place needs a target to start from, so cases without one run only to another
            // file.
            if (inPlace && !c.targetExists) continue;
            const std::string from = inPlace ? target : source;
            // In place the target holds the plain bytes and is the source.
            if (inPlace) test::writeBytes(target, plain);
            test::RecordingObserver observer;
            // The change is made once the job is prepared and before it starts, inside the window
            // the job must detect.
            observer.beforeStart = [&](CFileJobThread&) { c.change(); };
            seam_.clear();
            EXPECT_EQ(test::encryptFile(from, target, "pw", 1, false, dir_.file("d"), observer).outcome,
                      JobOutcome::Failed);
            // Exactly one message, naming the target and saying nothing was changed.
            ASSERT_EQ(seam_.messages().size(), 1u);
            EXPECT_EQ(seam_.messages()[0].text, "The file \"" + target +
                                                    "\" was replaced or created by someone else while the job "
                                                    "ran, so the result was not put there.\nNothing was changed.");
            EXPECT_EQ(readFileBytes(victim), "the victim's file");
            EXPECT_EQ(readFileBytes(target), c.expectedAtTarget);
            EXPECT_TRUE(test::tempFilesIn(dir_.path()).empty());
            EXPECT_TRUE(test::tempFilesIn(workFolderIn(dir_.file("d"))).empty());
            // The starting files are put back for the next round: the rename moved the other file
            // away, and the target may now be a link.
            test::writeBytes(other, "another file");
            ::unlink(target.c_str());
            if (c.targetExists) test::writeBytes(target, "old target");
        }
    }
}

// The folder of the target renamed, and a link to another folder put in its place, after the
// pre-check: the result still goes to the folder that was checked.
TEST_F(FileJobPlacement, AFolderOfTheTargetSwappedForALinkDoesNotRedirectTheResult) {
    const std::string source = dir_.file("a");
    test::writeBytes(source, test::randomBytes(3000, 6));
    ASSERT_EQ(::mkdir(dir_.file("out").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(dir_.file("elsewhere").c_str(), 0700), 0);
    test::writeBytes(dir_.file("elsewhere/result"), "not to be replaced");
    test::RecordingObserver observer;
    // After the pre-check the folder out is moved to moved and out becomes a link to elsewhere.
    observer.beforeStart = [&](CFileJobThread&) {
        ASSERT_EQ(::rename(dir_.file("out").c_str(), dir_.file("moved").c_str()), 0);
        ASSERT_EQ(::symlink(dir_.file("elsewhere").c_str(), dir_.file("out").c_str()), 0);
    };
    EXPECT_EQ(test::encryptFile(source, dir_.file("out/result"), "pw", 1, false, dir_.file("d"), observer).outcome,
              JobOutcome::Completed);
    // The result did not follow the link into elsewhere.
    EXPECT_EQ(readFileBytes(dir_.file("elsewhere/result")), "not to be replaced");
    test::RecordingObserver back;
    // The result lies in the folder that was checked, now reachable as moved, and decrypts back to
    // the source.
    ASSERT_EQ(test::decryptFile(dir_.file("moved/result"), dir_.file("back"), "pw", dir_.file("d"), back).outcome,
              JobOutcome::Completed);
    EXPECT_EQ(readFileBytes(dir_.file("back")), readFileBytes(source));
}

}  // namespace
}  // namespace svk
