// The Decryption page where nothing could stop a wrong password before: a text whose filler is not
// blanks gives no result, a file whose filler does not decrypt as expected is asked about (No: the
// password again; Yes: decrypted, over no file), a file without any check is asked about before it
// is decrypted into a new file, and a modern header that asks for far more than ours is asked
// about before a key is derived.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cipher/encrypted_text.h"
#include "cipher/modern_armor.h"
#include "cipher/modern_container.h"
#include "cipher/modern_key_cost.h"
#include "cipher/rijndael.h"
#include "jobs/encryption_thread.h"
#include "jobs/job_messages.h"
#include "jobs/unverified_result.h"
#include "pages/progress_window.h"
#include "resources/templates/decryption_page_template.h"
#include "tests/modern/modern_vectors.h"
#include "tests/pages/work_page_fakes.h"
#include "tests/support/environment.h"
#include "tests/support/foreign_file.h"
#include "tests/support/open_files.h"
#include "tests/support/test_paths.h"

namespace svk {
namespace {

namespace dec = ui::decryption_page;
using test::WorkPagesFixture;
using Texts = std::vector<std::string>;

constexpr char kSameFile[] = "Do you really want to decrypt in the same file?";
constexpr char kOverwrite[] = "File with this name already exists. Do you want to decrypt in this file and overwrite it?";

void writeFile(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// A file of another program: header with `filler.size()` as pad count, no check value, the body
// encrypted once with "right".
std::string foreignFile(const std::string& plain, const std::string& filler) {
    return test::foreignEncryptedFile(plain, filler, 1, false);
}

// A modern container whose header asks for 1 GiB: it is never opened here.
std::string demandingContainer() {
    ModernSealResult r = sealModernContainer("the plain words", "right", test::quickHeader());
    EXPECT_EQ(r.status, ModernStatus::Ok);
    std::string container = r.container;
    container[16] = 0;
    container[17] = 0;
    container[18] = 0x10;
    container[19] = 0;
    return container;
}

class DecryptionQuestionsTest : public testing::Test, public WorkPagesFixture {
protected:
    void SetUp() override { settings.confirmOnDecrypt = false; }

    void decryptText(const std::string& input) {
        type(decryption, dec::kInputTextBox, QString::fromStdString(input));
        click(decryption, dec::kDecryptButton);
    }
    // Paths, then "Decrypt"; the answers to the page's questions are queued by the caller.
    void decryptFile(const std::string& source, const std::string& target) {
        click(decryption, dec::kFileRadio);
        type(decryption, dec::kSourcePathBox, QString::fromStdString(source));
        type(decryption, dec::kTargetPathBox, QString::fromStdString(target));
        click(decryption, dec::kDecryptButton);
    }
    bool running() const {
        return decryption->progressWindow() != nullptr && decryption->progressWindow()->isOpen();
    }
    // Until `count` messages were shown or asked and no job runs (a question may start another).
    void waitForMessages(std::size_t count) {
        ASSERT_TRUE(test::waitUntil(
            [&] {
                QApplication::processEvents();
                return seam.texts().size() >= count && !running();
            },
            60000))
            << testing::PrintToString(seam.texts());
        QApplication::processEvents();
        ASSERT_TRUE(test::waitUntil([&] { return !running(); }, 60000));
    }
    std::vector<std::string> leftovers() const { return test::temporaryFilesBelow(dir.path()); }

    test::TempDir dir;
    test::ScopedEnvironment dataHome{"XDG_DATA_HOME", dir.file("data")};
};

TEST_F(DecryptionQuestionsTest, AWrongPasswordOnATextGivesNoResult) {
    CCipher cipher;
    const std::string text = EncryptTextMessage(cipher, "twenty-five characters!!!", "right", 2);
    prompt.queue("wrong");
    decryptText(text);
    EXPECT_EQ(seam.texts(), Texts{kWrongPassword});
    EXPECT_TRUE(decryption->resultText().empty());
    EXPECT_TRUE(boxText(decryption, dec::kResultTextBox).isEmpty());
    seam.clear();
    prompt.queue("right");
    decryptText(text);
    EXPECT_EQ(seam.texts(), Texts{});
    EXPECT_EQ(decryption->resultText(), "twenty-five characters!!!");
}

TEST_F(DecryptionQuestionsTest, AFillerThatDoesNotDecryptAsExpectedIsAskedAbout) {
    const std::string plain = test::patternBytes(100);
    CCipher cipher;
    const std::string ours = dir.file("ours.enc");
    const std::string foreign = dir.file("foreign.enc");
    writeFile(foreign, foreignFile(plain, std::string(28, '\xAA')));
    const std::string target = dir.file("out");
    struct Case {
        const char* name;
        std::string source;
        std::vector<const char*> passwords;  // nullptr: the dialog is cancelled
        std::vector<bool> decryptAnyway;     // the answers to "Decrypt it anyway?"
        bool decrypted;
    };
    const Case cases[] = {
        {"ours, wrong, No, then right", ours, {"wrong", "right"}, {false}, true},
        {"ours, wrong, No, then cancelled", ours, {"wrong", nullptr}, {false}, false},
        {"other program's filler, Yes", foreign, {"right"}, {true}, true},
        {"other program's filler, No, then cancelled", foreign, {"right", nullptr}, {false}, false},
        {"other program's filler, No, the same again, Yes", foreign, {"right", "right"}, {false, true}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Our own file, encrypted with "right" through the page's format.
        writeFile(dir.file("plain"), plain);
        ASSERT_EQ(std::remove(ours.c_str()) == 0 || !std::filesystem::exists(ours), true);
        {
            FileCheck check;
            std::optional<FileJob> checkedJob = PrecheckFileJob(dir.file("plain"), ours, check);
            ASSERT_TRUE(checkedJob);
            FileJob& job = *checkedJob;
            job.headerText = BuildEncryptedHeader(cipher, "right", 1);
            JobObserver observer;
            CEncryptionThread thread(std::move(job), cipher, 1, observer, dir.file("data"));
            ASSERT_TRUE(thread.start());
            thread.wait();
        }
        const std::string sealed = test::readFileBytes(c.source);
        std::remove(target.c_str());
        seam.clear();
        prompt.requests.clear();
        for (const char* p : c.passwords) p != nullptr ? prompt.queue(p) : prompt.queueCancel();
        for (bool yes : c.decryptAnyway) seam.queueAnswer(yes);
        // The target is a new file: the go-ahead writes there.
        Texts expected(c.decryptAnyway.size(), fillerMismatchQuestionText(c.source, target, target));
        if (c.decrypted) expected.push_back("Decryption is completed.");
        decryptFile(c.source, target);
        waitForMessages(expected.size());
        ASSERT_TRUE(test::waitUntil([&] { return prompt.requests.size() == c.passwords.size(); }));
        EXPECT_EQ(seam.texts(), expected);
        if (c.passwords.size() > 1) {
            EXPECT_FALSE(prompt.requests[1].confirm);
        }
        if (c.decrypted) {
            EXPECT_TRUE(test::readFileBytes(target) == plain);
        } else {
            EXPECT_FALSE(std::filesystem::exists(target));
        }
        EXPECT_TRUE(test::readFileBytes(c.source) == sealed);
        EXPECT_TRUE(leftovers().empty());
        EXPECT_TRUE(test::fileUnlocked(c.source)) << "the source is let go";
        EXPECT_TRUE(enabled(decryption, dec::kDecryptButton));
    }
}

TEST_F(DecryptionQuestionsTest, AFileWithoutAnyCheckIsAskedAboutBeforeItIsDecrypted) {
    const std::string plain = test::patternBytes(64);
    const std::string source = dir.file("unchecked.enc");
    const std::string beside = source + ".decrypted";
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        const std::string sealed = foreignFile(plain, "");
        writeFile(source, sealed);
        seam.clear();
        prompt.requests.clear();
        seam.queueAnswer(true);  // the same file
        seam.queueAnswer(yes);
        if (yes) prompt.queue("right");
        decryptFile(source, source);
        waitForMessages(yes ? 3 : 2);
        Texts expected{kSameFile, uncheckedQuestionText(source, source, beside)};
        if (yes) expected.push_back(completedBesideText(source, source, beside));
        EXPECT_EQ(seam.texts(), expected);
        EXPECT_EQ(prompt.requests.size(), yes ? 1u : 0u) << "asked before the password";
        EXPECT_TRUE(test::readFileBytes(source) == sealed) << "never replaced";
        EXPECT_EQ(std::filesystem::exists(beside), yes);
        if (yes) {
            EXPECT_TRUE(test::readFileBytes(beside) == plain);
        }
        EXPECT_TRUE(leftovers().empty());
        std::remove(beside.c_str());
    }
    // To another file nothing is at stake: no question.
    writeFile(source, foreignFile(plain, ""));
    seam.clear();
    prompt.queue("right");
    decryptFile(source, dir.file("elsewhere"));
    waitForMessages(1);
    EXPECT_EQ(seam.texts(), Texts{"Decryption is completed."});
    EXPECT_TRUE(test::readFileBytes(dir.file("elsewhere")) == plain);
}

// A mistyped password and the go-ahead ("Yes" to the question after it, or to the one before it
// for a file that carries no check) on our own file and on another program's file without a
// check, in place and onto an existing target: the encrypted file and the target stay byte for
// byte; the result goes to a new file beside the source, named in the question and at the end.
TEST_F(DecryptionQuestionsTest, AWrongPasswordWithTheGoAheadNeverReplacesAFile) {
    const std::string plain = test::patternBytes(100);
    const std::string ours = dir.file("ours.enc");
    writeFile(dir.file("plain"), plain);
    {
        CCipher cipher;
        FileCheck check;
        std::optional<FileJob> job = PrecheckFileJob(dir.file("plain"), ours, check);
        ASSERT_TRUE(job);
        job->headerText = BuildEncryptedHeader(cipher, "right", 1);
        JobObserver observer;
        CEncryptionThread thread(std::move(*job), cipher, 1, observer, dir.file("data"));
        ASSERT_TRUE(thread.start());
        thread.wait();
    }
    const std::string foreign = dir.file("foreign.enc");
    writeFile(foreign, foreignFile(plain.substr(0, 96), ""));
    const std::string existing = dir.file("existing.txt");
    for (const std::string& source : {ours, foreign}) {
        for (bool inPlace : {true, false}) {
            SCOPED_TRACE(source + (inPlace ? ", in place" : ", onto an existing target"));
            const std::string target = inPlace ? source : existing;
            const std::string beside = source + ".decrypted";
            writeFile(existing, "the target's own bytes");
            const std::string sealed = test::readFileBytes(source);
            seam.clear();
            prompt.requests.clear();
            seam.queueAnswer(true);  // same file / overwrite
            seam.queueAnswer(true);  // the go-ahead
            prompt.queue("wrong");
            decryptFile(source, target);
            waitForMessages(3);
            const std::string question = source == ours ? fillerMismatchQuestionText(source, target, beside)
                                                        : uncheckedQuestionText(source, target, beside);
            EXPECT_EQ(seam.texts(), (Texts{inPlace ? kSameFile : kOverwrite, question,
                                           completedBesideText(source, target, beside)}));
            EXPECT_TRUE(test::readFileBytes(source) == sealed) << "the encrypted file stays";
            EXPECT_EQ(test::readFileBytes(existing), "the target's own bytes");
            EXPECT_TRUE(std::filesystem::exists(beside));
            EXPECT_TRUE(test::readFileBytes(beside) != plain) << "a wrong password";
            EXPECT_TRUE(leftovers().empty());
            EXPECT_TRUE(test::fileUnlocked(source));
            std::remove(beside.c_str());
        }
    }
}

TEST_F(DecryptionQuestionsTest, AModernKeyFarBeyondOursIsAskedAboutBeforeItIsDerived) {
    const std::string container = demandingContainer();
    const std::string question =
        "This text asks for 1024 MiB of memory and 1 pass to derive its key, far more than this program uses "
        "(64 MiB and 3 passes). Every try of a password takes that memory and may take long.\n" +
        std::string(kModernKeyCostQuestion);
    ASSERT_EQ(test::quickHeader().parameters.passes, 1u);
    seam.queueAnswer(false);
    decryptText(armorModernContainer(container));
    EXPECT_EQ(seam.texts(), Texts{question});
    EXPECT_TRUE(prompt.requests.empty());
    EXPECT_TRUE(decryption->resultText().empty());

    const std::string source = dir.file("demanding.svk");
    writeFile(source, container);
    seam.clear();
    seam.queueAnswer(false);
    decryptFile(source, dir.file("demanding.out"));
    waitForMessages(1);
    ASSERT_EQ(seam.texts().size(), 1u);
    EXPECT_EQ(seam.texts()[0].rfind("This file asks for 1024 MiB", 0), 0u) << seam.texts()[0];
    EXPECT_TRUE(prompt.requests.empty());
    EXPECT_FALSE(std::filesystem::exists(dir.file("demanding.out")));
    EXPECT_TRUE(test::fileUnlocked(source)) << "the source is let go";
}

}  // namespace
}  // namespace svk
