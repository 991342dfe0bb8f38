// The Encryption and the Decryption page in File mode: the checks of "Encrypt" and "Decrypt"
// before a job starts, with their messages and questions in order; the jobs they start, with the
// progress window, the interlock of the two pages, cancel and the exit routine's hold on the job.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QProgressBar>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cipher/encrypted_text.h"
#include "pages/progress_window.h"
#include "resources/templates/decryption_page_template.h"
#include "resources/templates/encryption_page_template.h"
#include "resources/templates/progress_window_template.h"
#include "tests/pages/work_page_fakes.h"
#include "tests/support/foreign_file.h"
#include "tests/support/environment.h"
#include "tests/support/hostile_headers.h"
#include "tests/support/open_files.h"
#include "tests/support/test_paths.h"
#include "ui/dialog_builder.h"

namespace svk {
namespace {

namespace enc = ui::encryption_page;
namespace dec = ui::decryption_page;
using test::WorkPagesFixture;

void writeFile(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

class WorkPagesFileTest : public testing::Test, public WorkPagesFixture {
protected:
    void SetUp() override {
        writeFile(dir.file("plain.txt"), "some plain bytes");
        writeFile(dir.file("Plain.TXT"), "another file");
        writeFile(dir.file("sealed.enc"), test::foreignEncryptedFile(std::string(64, 's'), "", 1, false));
        click(encryption, enc::kFileRadio);
        click(decryption, dec::kFileRadio);
    }

    // Types the paths as a user would: the target follows the source, then may be changed.
    void enterPaths(CWorkPage* page, const std::string& source, const std::string& target) {
        const bool enc = page == encryption;
        type(page, enc ? enc::kSourcePathBox : dec::kSourcePathBox, QString::fromStdString(source));
        if (target != source) type(page, enc ? enc::kTargetPathBox : dec::kTargetPathBox, QString::fromStdString(target));
    }

    // Starts a job as a user does: paths typed, the main button, Yes to the same-file question.
    void start(CWorkPage* page, const std::string& source, const std::string& target, const std::string& password,
               int passes = 1) {
        const bool enc = page == encryption;
        enterPaths(page, source, target);
        if (source == target || std::filesystem::exists(target)) seam.queueAnswer(true);
        prompt.queue(password, passes);
        click(page, enc ? enc::kEncryptButton : dec::kDecryptButton);
    }
    bool running(CWorkPage* page) const {
        return page->progressWindow() != nullptr && page->progressWindow()->isOpen();
    }
    // Waits for the end of the page's job; the window has closed then.
    void waitForEnd(CWorkPage* page) {
        ASSERT_TRUE(test::waitUntil([&] { return !running(page); }, 120000));
    }
    CFileJobThread& thread(CWorkPage* page) {
        return static_cast<RunningFileJob*>(page->progressWindow()->job())->thread();
    }
    // Temporary files of the jobs, in the work folder and beside the files.
    std::vector<std::string> leftovers() const { return test::temporaryFilesBelow(dir.path()); }
    bool noteShown(CWorkPage* page) const {
        return ui::controlById(page, page == encryption ? enc::kJobNote : dec::kJobNote)->isVisibleTo(page);
    }

    test::TempDir dir;
    // The work folder of the jobs lies in the test's folder.
    test::ScopedEnvironment dataHome{"XDG_DATA_HOME", dir.file("data")};
};

// Bytes that are no text, large enough that a job of a few passes runs for a while.
std::string sampleBytes(std::size_t size) {
    std::string bytes(size, '\0');
    std::uint32_t x = 2463534242u;
    for (char& c : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x);
    }
    return bytes;
}

struct FileCheckCase {
    const char* name;
    std::string source;  // "@" stands for the folder of the case
    std::string target;
    std::vector<std::string> messages;  // in order; questions are answered No
};

std::string inFolder(const std::string& text, const std::string& folder) {
    std::string out = text;
    for (std::size_t at = out.find('@'); at != std::string::npos; at = out.find('@', at + folder.size()))
        out.replace(at, 1, folder);
    return out;
}

TEST_F(WorkPagesFileTest, ChecksStopWithTheirMessagesOrQuestions) {
    for (CWorkPage* page : {static_cast<CWorkPage*>(encryption), static_cast<CWorkPage*>(decryption)}) {
        const bool isEncryption = page == encryption;
        const std::string verb = isEncryption ? "encrypt" : "decrypt";
        const std::string source = isEncryption ? "@/plain.txt" : "@/sealed.enc";
        const FileCheckCase cases[] = {
            {"empty source", "", "", {"Please select the file you want to " + verb + "."}},
            {"blanks only", "   ", "   ", {"Please select the file you want to " + verb + "."}},
            {"missing source", "@/missing.txt", "@/missing.txt",
             {"File \"@/missing.txt\"  not found. Please select another one."}},
            {"blanks around a missing source", "  @/missing.txt ", "  @/missing.txt ",
             {"File \"@/missing.txt\"  not found. Please select another one."}},
            // A file that is not encrypted is told so before any question about the target.
            {"same file", source, source, {"Do you really want to " + verb + " in the same file?"}},
            {"existing target", source, "@/Plain.TXT",
             {"File with this name already exists. Do you want to " + verb + " in this file and overwrite it?"}},
        };
        std::vector<FileCheckCase> all(std::begin(cases), std::end(cases));
        if (!isEncryption)
            for (const char* target : {"@/plain.txt", "@/Plain.TXT"})
                all.push_back({"not encrypted", "@/plain.txt", target, {"File couldn't be decrypted as it wasn't encrypted."}});
        for (const FileCheckCase& c : all) {
            SCOPED_TRACE(verb + ": " + c.name);
            seam.clear();
            prompt.requests.clear();
            enterPaths(page, inFolder(c.source, dir.path()), inFolder(c.target, dir.path()));
            click(page, isEncryption ? enc::kEncryptButton : dec::kDecryptButton);
            std::vector<std::string> expected;
            for (const std::string& m : c.messages) expected.push_back(inFolder(m, dir.path()));
            EXPECT_EQ(seam.texts(), expected);
            ASSERT_FALSE(seam.messages().empty());
            EXPECT_EQ(seam.messages()[0].caption, "Warning");
            EXPECT_EQ(seam.messages()[0].icon, seam.messages()[0].question ? kIconQuestion : kIconExclamation);
            EXPECT_TRUE(prompt.requests.empty()) << "stopped before the password";
        }
    }
}

TEST_F(WorkPagesFileTest, AFileEncryptedInPlaceDecryptsBackWhileTheOtherPageWaits) {
    const std::string path = dir.file("document.bin");
    const std::string plain = sampleBytes(3 * 1024 * 1024 + 5);
    writeFile(path, plain);

    start(encryption, path, path, "secret", 2);
    ASSERT_TRUE(running(encryption));
    // Held, so that the interlock can be looked at while the job surely runs.
    encryption->pauseJob();
    EXPECT_TRUE(encryption->progressWindow()->isVisible());
    EXPECT_FALSE(enabled(encryption, enc::kEncryptButton));
    EXPECT_TRUE(noteShown(encryption));
    ASSERT_TRUE(test::waitUntil([&] { return !enabled(decryption, dec::kDecryptButton); }))
        << "the job's start reaches the other page";
    EXPECT_TRUE(noteShown(decryption));
    click(decryption, dec::kTextRadio);
    EXPECT_FALSE(enabled(decryption, dec::kDecryptAndCopyButton)) << "Text does not bring it back during a job";
    EXPECT_TRUE(enabled(decryption, dec::kCopyButton));
    EXPECT_TRUE(jobFlags.encryptionRunning.load() == 1);
    encryption->resumeJob();
    waitForEnd(encryption);

    EXPECT_EQ(seam.texts(), (std::vector<std::string>{"Do you really want to encrypt in the same file?",
                                                     "Encryption is completed."}));
    EXPECT_EQ(jobFlags.encryptionRunning.load(), 0);
    EXPECT_FALSE(encryption->progressWindow()->isVisible());
    EXPECT_TRUE(enabled(encryption, enc::kEncryptButton));
    EXPECT_TRUE(enabled(decryption, dec::kDecryptButton));
    EXPECT_FALSE(noteShown(encryption));
    EXPECT_FALSE(noteShown(decryption));
    EXPECT_FALSE(enabled(decryption, dec::kDecryptAndCopyButton)) << "back with the next selection of Text";
    click(decryption, dec::kTextRadio);
    EXPECT_TRUE(enabled(decryption, dec::kDecryptAndCopyButton));
    const std::string encrypted = test::readFileBytes(path);
    const std::optional<EncryptedHeader> header = ParseEncryptedHeader(encrypted.substr(0, 256));
    ASSERT_TRUE(header.has_value()) << "a file of the format";
    EXPECT_EQ(header->passes, 2);
    EXPECT_TRUE(header->checkValue.empty());
    EXPECT_EQ(encrypted.size(), header->bodyStart + (plain.size() + 31) / 32 * 32);
    EXPECT_EQ(encrypted.find(plain.substr(0, 64)), std::string::npos);
    EXPECT_TRUE(leftovers().empty());

    // Back on the Decryption page, into a new file.
    seam.clear();
    click(decryption, dec::kFileRadio);
    const std::string back = dir.file("back.bin");
    start(decryption, path, back, "secret");
    ASSERT_TRUE(running(decryption));
    waitForEnd(decryption);
    EXPECT_EQ(seam.texts(), std::vector<std::string>{"Decryption is completed."});
    EXPECT_EQ(test::readFileBytes(back), plain);
    EXPECT_EQ(test::readFileBytes(path), encrypted) << "the source stays";
    EXPECT_EQ(prompt.requests.back().mode, PasswordMode::Decryption);
    EXPECT_TRUE(enabled(encryption, enc::kEncryptButton));
    EXPECT_TRUE(leftovers().empty());
}

TEST_F(WorkPagesFileTest, CancelAnsweredNoGoesOnAndYesLeavesTheFileAsItWas) {
    const std::string path = dir.file("document.bin");
    const std::string plain = sampleBytes(8 * 1024 * 1024);
    writeFile(path, plain);
    start(encryption, path, path, "secret", 10);
    ASSERT_TRUE(running(encryption));
    CWindowProgress* window = encryption->progressWindow();

    encryption->pauseJob();
    seam.clear();
    seam.queueAnswer(false);
    click(window, ui::progress_window::kCancelButton);
    EXPECT_EQ(seam.texts(), std::vector<std::string>{"Do you want to abort encryption?"});
    EXPECT_EQ(seam.messages()[0].icon, kIconQuestion);
    ASSERT_TRUE(running(encryption)) << "No: the job goes on";
    EXPECT_EQ(thread(encryption).cancelRequested.load(), 0);
    EXPECT_FALSE(thread(encryption).paused());

    encryption->pauseJob();
    seam.queueAnswer(true);
    click(window, ui::progress_window::kCancelButton);
    waitForEnd(encryption);
    EXPECT_EQ(seam.texts(), (std::vector<std::string>{"Do you want to abort encryption?",
                                                     "Do you want to abort encryption?",
                                                     "Encryption was cancelled. The files are as they were."}))
        << "no completion; the cancel is told";
    EXPECT_EQ(seam.messages().back().caption, "Silvervaultkeeperstudio");
    EXPECT_EQ(seam.messages().back().icon, kIconInformation);
    EXPECT_EQ(test::readFileBytes(path), plain);
    EXPECT_TRUE(leftovers().empty());
    EXPECT_EQ(jobFlags.encryptionRunning.load(), 0);
    EXPECT_TRUE(enabled(encryption, enc::kEncryptButton));
    EXPECT_TRUE(enabled(decryption, dec::kDecryptButton));
}

// What the exit routine does with a running job: pause it while it asks, resume, abort on Yes.
TEST_F(WorkPagesFileTest, TheExitRoutineHoldsResumesAndAbortsTheJob) {
    const std::string path = dir.file("document.bin");
    writeFile(path, sampleBytes(8 * 1024 * 1024));
    start(encryption, path, path, "secret", 10);  // decrypted with ten passes: held during them
    waitForEnd(encryption);
    const std::string encrypted = test::readFileBytes(path);
    seam.clear();

    start(decryption, path, path, "secret");
    ASSERT_TRUE(running(decryption));
    FileJobOwner& owner = *decryption;
    owner.pauseJob();
    EXPECT_TRUE(test::waitUntil([&] { return thread(decryption).threadsHeld() > 0; }, 30000)) << "paused";
    EXPECT_FALSE(owner.finalCopyOfSameFileRuns());
    owner.resumeJob();
    EXPECT_FALSE(thread(decryption).paused());
    owner.pauseJob();
    owner.abortJob();
    owner.resumeJob();
    waitForEnd(decryption);
    EXPECT_EQ(seam.texts(), std::vector<std::string>{"Do you really want to decrypt in the same file?"});
    EXPECT_EQ(test::readFileBytes(path), encrypted);
    EXPECT_TRUE(leftovers().empty());
    EXPECT_EQ(jobFlags.decryptionRunning.load(), 0);
    // Without a job each call does nothing.
    owner.pauseJob();
    owner.abortJob();
    EXPECT_FALSE(owner.finalCopyOfSameFileRuns());
}

TEST_F(WorkPagesFileTest, InPlaceWithOtherNamesAsksFirst) {
    const std::string path = dir.file("document.bin");
    const std::string other = dir.file("other-name.bin");
    writeFile(path, "plain words");
    ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
    const std::string question = "The file \"" + path +
                                 "\" has 1 other name (hard link), which will keep the unencrypted content.\n"
                                 "Do you want to encrypt it anyway?";

    seam.queueAnswer(true);   // same file
    seam.queueAnswer(false);  // other names
    prompt.queue("secret");
    enterPaths(encryption, path, path);
    click(encryption, enc::kEncryptButton);
    EXPECT_EQ(seam.texts(), (std::vector<std::string>{"Do you really want to encrypt in the same file?", question}));
    EXPECT_FALSE(running(encryption));
    EXPECT_TRUE(test::fileUnlocked(path)) << "the source is let go";
    EXPECT_TRUE(enabled(encryption, enc::kEncryptButton));

    seam.clear();
    seam.queueAnswer(true);
    seam.queueAnswer(true);
    prompt.queue("secret");
    click(encryption, enc::kEncryptButton);
    waitForEnd(encryption);
    EXPECT_EQ(seam.texts().back(), "Encryption is completed.");
    EXPECT_NE(test::readFileBytes(path), "plain words");
    EXPECT_EQ(test::readFileBytes(other), "plain words") << "as the question said";
}

TEST_F(WorkPagesFileTest, FailuresBeforeTheJobStartNothing) {
    // An empty file, a file that is no encrypted one, a wrong password: the Decryption page stops
    // before a job, as silently or as loudly as each case wants, and leaves the source closed.
    const std::string empty = dir.file("empty.bin");
    writeFile(empty, "");
    const std::string path = dir.file("document.bin");
    writeFile(path, "just some words");
    const std::string out = dir.file("out.bin");
    struct Case {
        std::string source;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {empty, {}},
        {path, {"File couldn't be decrypted as it wasn't encrypted."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        seam.clear();
        enterPaths(decryption, c.source, out);
        click(decryption, dec::kDecryptButton);
        EXPECT_EQ(seam.texts(), c.messages);
        EXPECT_FALSE(running(decryption));
        EXPECT_TRUE(test::fileUnlocked(c.source)) << "the source is let go";
        EXPECT_FALSE(std::filesystem::exists(out));
    }

    // Headers no writer produces, in place and to another file: refused before the password.
    CCipher genuine;
    auto variants = test::hostileHeaderVariants(BuildEncryptedHeader(genuine, "right", 1) + "8*" + sampleBytes(64),
                                                /*file=*/true);
    variants.push_back({"C source", test::cSourceWithStars()});
    for (const auto& v : variants) {
        for (bool inPlace : {true, false}) {
            SCOPED_TRACE(v.name + (inPlace ? ", in place" : ", to another file"));
            writeFile(path, v.bytes);
            seam.clear();
            prompt.requests.clear();  // an empty script would cancel a dialog
            if (inPlace) seam.queueAnswer(true);  // "Do you really want to decrypt in the same file?"
            enterPaths(decryption, path, inPlace ? path : out);
            click(decryption, dec::kDecryptButton);
            EXPECT_EQ(seam.texts().back(), "File couldn't be decrypted as it wasn't encrypted.");
            EXPECT_TRUE(prompt.requests.empty()) << "no password is asked";
            EXPECT_FALSE(running(decryption));
            EXPECT_TRUE(test::fileUnlocked(path)) << "the source is let go";
            EXPECT_FALSE(std::filesystem::exists(out));
            EXPECT_TRUE(test::readFileBytes(path) == v.bytes);
        }
    }
    prompt.requests.clear();

    // Encrypted with a check value elsewhere: a wrong password is found before the job.
    CCipher cipher;
    writeFile(path, BuildEncryptedHeaderFrom(cipher, "right", 1, true, "1Aa2Bb", "3Cc4Dd", 8, 9) + "0*" + std::string(32, 'x'));
    seam.clear();
    prompt.queue("wrong");
    enterPaths(decryption, path, out);
    click(decryption, dec::kDecryptButton);
    EXPECT_EQ(seam.texts(), std::vector<std::string>{"Wrong password. Please try again."});
    EXPECT_FALSE(running(decryption));
    EXPECT_TRUE(test::fileUnlocked(path)) << "the source is let go";
}

}  // namespace
}  // namespace svk
