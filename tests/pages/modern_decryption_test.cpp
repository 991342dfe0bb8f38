// The Decryption page with texts and files in the modern format, driven through its controls: the
// format told by the data, the password asked once, the failures with their messages and nothing
// written, the retry after a wrong password in File mode; and the open of a text off the
// user-interface thread, which keeps serving events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cipher/encrypted_text.h"
#include "cipher/modern_armor.h"
#include "cipher/modern_container.h"
#include "cipher/modern_messages.h"
#include "dialogs/wait_box.h"
#include "page_services/modern_text_task.h"
#include "pages/progress_window.h"
#include "resources/templates/decryption_page_template.h"
#include "tests/modern/modern_vectors.h"
#include "tests/pages/work_page_fakes.h"
#include "tests/support/environment.h"
#include "tests/support/open_files.h"
#include "tests/support/test_paths.h"
#include "ui/dialog_builder.h"

namespace svk {
namespace {

namespace dec = ui::decryption_page;
using test::WorkPagesFixture;
using Texts = std::vector<std::string>;

// Binary mode keeps the bytes exactly as given. ASSERT_NE can only leave this void helper, not the
// calling test.
void writeFile(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// A chunk exponent of 12 gives chunks of 4096 bytes. EXPECT_EQ reports a failed seal, but the
// container is still returned.
std::string sealed(const std::string& plain, const std::string& password, unsigned chunkExponent = 12) {
    ModernSealResult r = sealModernContainer(plain, password, test::quickHeader(chunkExponent));
    EXPECT_EQ(r.status, ModernStatus::Ok);
    return r.container;
}

// The armor's Base64 taken out and wrapped again as a mail program might: `width` characters a
// line, each line ended by `lineEnd`.
std::string rewrapped(const std::string& armor, std::size_t width, const std::string& lineEnd) {
    const std::string begin = std::string(kModernArmorBegin) + "\n";
    // The Base64 starts after the BEGIN line and its newline, and ends where the END marker
    // starts.
    const std::size_t from = armor.find(begin) + begin.size();
    const std::size_t to = armor.find(kModernArmorEnd);
    std::string base64;
    // Only '\n' is dropped, so the Base64 must come in the armor's own LF-ended lines.
    for (char c : armor.substr(from, to - from))
        if (c != '\n') base64.push_back(c);
    std::string out = kModernArmorBegin + lineEnd;
    // The text is cut into pieces of `width` characters: 100 characters at width 30 become lines
    // of 30, 30, 30 and 10, each followed by `lineEnd`.
    for (std::size_t i = 0; i < base64.size(); i += width) out += base64.substr(i, width) + lineEnd;
    return out + kModernArmorEnd + lineEnd;
}

// The container with one bit flipped at `offset`.
std::string flipped(std::string container, std::size_t offset) {
    // XOR with 0x10 flips bit 4 of the one byte, which leaves the length unchanged.
    container[offset] = static_cast<char>(container[offset] ^ 0x10);
    return container;
}

// The vector file is read again on each call and a copy of the first match is returned. If no
// vector matches, the failure is recorded and an empty vector comes back, so the test goes on and
// fails on its comparisons.
test::ModernVector vectorNamed(const std::string& name) {
    for (test::ModernVector& v : test::readModernVectors())
        if (v.name == name) return v;
    ADD_FAILURE() << "no vector " << name;
    return {};
}

class ModernDecryptionTest : public testing::Test, public WorkPagesFixture {
protected:
    void SetUp() override {
        // Confirmation is wanted where a wrong password cannot be told; here it can.
        settings.confirmOnDecrypt = true;
    }
    void decryptText(const std::string& input) {
        type(decryption, dec::kInputTextBox, QString::fromStdString(input));
        click(decryption, dec::kDecryptButton);
    }
    // The decryption of a file as a user starts it: paths, "Decrypt", Yes to a question about the
    // target.
    void decryptFile(const std::string& source, const std::string& target) {
        // File mode is chosen first, so that the path boxes are the ones typed into.
        click(decryption, dec::kFileRadio);
        type(decryption, dec::kSourcePathBox, QString::fromStdString(source));
        // In place, the target box is left untouched and only the source path is typed.
        if (target != source) type(decryption, dec::kTargetPathBox, QString::fromStdString(target));
        // A Yes is queued only where the page will ask about overwriting: the same path, or a
        // target that already exists. That question is then one of the messages counted.
        if (source == target || std::filesystem::exists(target)) seam.queueAnswer(true);
        click(decryption, dec::kDecryptButton);
    }
    bool running() const {
        // A job counts as running while its progress window exists and is open.
        return decryption->progressWindow() != nullptr && decryption->progressWindow()->isOpen();
    }
    // Until the page has shown `count` messages and no job runs (a retry starts a new one).
    void waitForMessages(std::size_t count) {
        // Waits up to 60 s for at least `count` messages with no job running; on failure, the
        // texts shown so far are printed.
        ASSERT_TRUE(test::waitUntil([&] { return seam.texts().size() >= count && !running(); }, 60000))
            << testing::PrintToString(seam.texts());
        // Events are processed once so that a retry posted when the job ended gets started, and
        // the second wait lets that retry finish too.
        QApplication::processEvents();  // a retry posted at the job's end
        ASSERT_TRUE(test::waitUntil([&] { return !running(); }, 60000));
    }
    // Temporary files left under the test folder. An empty list means no half-written output
    // remains.
    std::vector<std::string> leftovers() const { return test::temporaryFilesBelow(dir.path()); }

    test::TempDir dir;
    // XDG_DATA_HOME points into the temporary folder, so the program's data files are written
    // there.
    test::ScopedEnvironment dataHome{"XDG_DATA_HOME", dir.file("data")};
};

// --- texts ------------------------------------------------------------------------------------

TEST_F(ModernDecryptionTest, TextsOfEitherFormatDecryptAndOnlyTheModernOneIsAskedOnce) {
    const test::ModernVector mail = vectorNamed("text");
    const std::string here = "Zwei Zeilen,\nGrüße ✓";
    const std::string hereArmor = armorModernContainer(sealed(here, "pw here"));
    CCipher cipher;
    // EncryptTextMessage gives the compatible format, which the page has to tell apart from the
    // armored modern one.
    const std::string compatible = EncryptTextMessage(cipher, "old format", "old pw", 1);
    struct Case {
        const char* name;
        std::string input;
        std::string password;
        std::string plain;
        bool confirmAsked;
    };
    // The cases are: the vector as written; the vector inside a mail, re-wrapped at 30 characters
    // with CR LF and surrounded by text; a text sealed here, quoted with "> " and with blanks
    // around its line breaks; and a compatible text. Only the last one expects confirmation.
    const Case cases[] = {
        {"vector text as written", mail.text, mail.password, mail.plain, false},
        {"vector text in a mail, re-wrapped with CR LF", "Hello,\r\nhere it is:\r\n\r\n" +
                                                             rewrapped(mail.text, 30, "\r\n") + "\r\nRegards\r\n",
         mail.password, mail.plain, false},
        {"sealed here, blanks around its lines", "> " + rewrapped(hereArmor, 50, " \n  "), "pw here", here, false},
        {"compatible text", compatible, "old pw", "old format", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seam.clear();
        prompt.requests.clear();
        prompt.queue(c.password);
        decryptText(c.input);
        // Success shows no message at all.
        EXPECT_EQ(seam.texts(), Texts{});
        // The password is asked for exactly once per decryption, in decryption mode.
        ASSERT_EQ(prompt.requests.size(), 1u);
        EXPECT_EQ(prompt.requests[0].mode, PasswordMode::Decryption);
        EXPECT_EQ(prompt.requests[0].confirm, c.confirmAsked);
        EXPECT_EQ(decryption->resultText(), c.plain);
        EXPECT_EQ(boxText(decryption, dec::kResultTextBox), QString::fromStdString(c.plain));
    }
    // The armored input stays as typed; the compatible one is shown normalised.
    decryptText("  " + mail.text);
    // Afterwards the input box holds the armor without the two leading blanks that were typed.
    EXPECT_EQ(boxText(decryption, dec::kInputTextBox).toStdString(), mail.text);
}

TEST_F(ModernDecryptionTest, TextFailuresAreReportedAndLeaveTheResultEmpty) {
    // 5000 bytes seal into two chunks, one of 4096 and one of 904.
    const std::string plain = test::patternBytes(5000);  // two chunks of 4096
    const std::string container = sealed(plain, "right");
    const std::string armor = armorModernContainer(container);
    // The armor is cut just before its END marker.
    std::string cutArmor = armor.substr(0, armor.find(kModernArmorEnd));
    std::string badCharacter = armor;
    // This character lies inside the first Base64 line, because the offset counts past the BEGIN
    // marker and its newline.
    badCharacter[std::string(kModernArmorBegin).size() + 10] = '*';
    const std::string headerOnly = armorModernContainer(container.substr(0, kModernHeaderBytes));
    std::string otherVersion = container;
    // Byte 5 of the header is changed. The case expects this to be rejected as not encrypted, with
    // no password asked.
    otherVersion[5] = '2';
    struct Case {
        const char* name;
        std::string input;
        const char* password;  // nullptr: none is asked
        std::string caption;
        std::string message;
    };
    // A null password marks input that is refused before any prompt. The wrong password and the
    // damage inside the chunks are only found after the password has been entered.
    const Case cases[] = {
        {"wrong password", armor, "wrong", "Warning", kWrongPassword},
        {"armor without its END line", cutArmor, nullptr, "Error", kTextChangedOrCut},
        {"a character that is not Base64", badCharacter, nullptr, "Error", kTextChangedOrCut},
        {"a header and no chunk", headerOnly, nullptr, "Error", kTextChangedOrCut},
        {"another version of the format", armorModernContainer(otherVersion), nullptr, "Warning",
         kTextNotEncrypted},
        {"a later chunk changed", armorModernContainer(flipped(container, container.size() - 100)), "right", "Error",
         kTextChangedOrCut},
        {"cut inside the last chunk", armorModernContainer(container.substr(0, container.size() - 1)), "right",
         "Error", kTextChangedOrCut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A result from before goes.
        prompt.queue("right");
        decryptText(armor);
        ASSERT_EQ(decryption->resultText(), plain);
        seam.clear();
        prompt.requests.clear();
        if (c.password != nullptr) prompt.queue(c.password);
        decryptText(c.input);
        ASSERT_EQ(seam.messages().size(), 1u) << testing::PrintToString(seam.texts());
        EXPECT_EQ(seam.messages()[0].caption, c.caption);
        EXPECT_EQ(seam.messages()[0].text, c.message);
        // The prompt count checks whether the failure came before or after the password was asked
        // for.
        EXPECT_EQ(prompt.requests.size(), c.password != nullptr ? 1u : 0u);
        EXPECT_TRUE(decryption->resultText().empty());
        EXPECT_TRUE(boxText(decryption, dec::kResultTextBox).isEmpty());
    }
}

// --- files ------------------------------------------------------------------------------------

TEST_F(ModernDecryptionTest, ModernFilesDecryptWithThePasswordAskedOnce) {
    const test::ModernVector vector = vectorNamed("4");  // from the independent implementation
    // 3 * 4096 + 5 bytes make three full chunks and a last chunk of 5 bytes.
    const std::string plain = test::patternBytes(3 * 4096 + 5);
    const std::string inPlace = dir.file("in-place.bin");
    writeFile(inPlace, sealed(plain, "secret"));
    const std::string fromVector = dir.file("vector.bin");
    writeFile(fromVector, vector.container);
    struct Case {
        std::string source;
        std::string target;
        std::string password;
        std::string plain;
    };
    const Case cases[] = {
        {fromVector, dir.file("vector.out"), vector.password, vector.plain},
        {inPlace, inPlace, "secret", plain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        seam.clear();
        prompt.requests.clear();
        prompt.queue(c.password);
        decryptFile(c.source, c.target);
        // File decryption runs as a job, and its progress window is open as soon as the click
        // returns.
        ASSERT_TRUE(running());
        // In place, the overwrite question comes first, so two messages are awaited instead of
        // one.
        waitForMessages(c.source == c.target ? 2 : 1);
        EXPECT_EQ(seam.texts().back(), "Decryption is completed.");
        ASSERT_EQ(prompt.requests.size(), 1u);
        // The modern format can tell a wrong password, so no confirmation is asked even though
        // confirmOnDecrypt is set.
        EXPECT_FALSE(prompt.requests[0].confirm);
        EXPECT_EQ(test::readFileBytes(c.target), c.plain);
        EXPECT_TRUE(leftovers().empty());
    }
}

TEST_F(ModernDecryptionTest, AWrongPasswordWritesNothingAndThePasswordIsAskedAgain) {
    const std::string plain = test::patternBytes(2 * 4096);
    const std::string source = dir.file("document.svk");
    const std::string target = dir.file("document.bin");
    writeFile(source, sealed(plain, "right"));
    // An existing target makes the page ask about overwriting it, and decryptFile answers Yes.
    writeFile(target, "the old target");

    // Wrong, then Cancel when asked again: every file as it was.
    prompt.queue("wrong");
    prompt.queueCancel();
    decryptFile(source, target);
    // Two messages, the overwrite question and the wrong password. The retry's prompt follows
    // them, so the second request is awaited on its own just below.
    waitForMessages(2);
    ASSERT_TRUE(test::waitUntil([&] { return prompt.requests.size() == 2; }));
    EXPECT_EQ(seam.texts(), (Texts{"File with this name already exists. Do you want to decrypt in this file and "
                                   "overwrite it?",
                                   kWrongPassword}));
    EXPECT_FALSE(prompt.requests[1].confirm);
    EXPECT_FALSE(running());
    EXPECT_EQ(test::readFileBytes(target), "the old target");
    EXPECT_TRUE(leftovers().empty());
    // The source must be released after the cancelled retry.
    EXPECT_TRUE(test::fileUnlocked(source)) << "the source is let go";
    EXPECT_TRUE(enabled(decryption, dec::kDecryptButton));

    // A wrong default password: asked again, the dialog gives the right one.
    settings.useDefaultPassword = true;
    // The stored entry's decryption password "wrong default" is tried first without a prompt. When
    // it fails, the dialog is asked once and gives "right", which makes three messages in all.
    settings.storedPasswords.append({"mine", "", "wrong default", "", "1", "1"});
    seam.clear();
    prompt.requests.clear();
    prompt.queue("right");
    decryptFile(source, target);
    waitForMessages(3);
    EXPECT_EQ(seam.texts(), (Texts{"File with this name already exists. Do you want to decrypt in this file and "
                                   "overwrite it?",
                                   kWrongPassword, "Decryption is completed."}));
    EXPECT_EQ(prompt.requests.size(), 1u) << "the default first, then the dialog";
    EXPECT_EQ(test::readFileBytes(target), plain);
    EXPECT_TRUE(leftovers().empty());
}

TEST_F(ModernDecryptionTest, DamagedOrRefusedFilesWriteNothing) {
    const std::string container = sealed(test::patternBytes(3 * 4096), "pw");
    // Each chunk on disk takes its 4096 plain bytes plus one tag.
    const std::size_t sealedChunk = 4096 + kModernTagBytes;
    struct Case {
        const char* name;
        std::string bytes;
        bool passwordAsked;
        std::string message;
    };
    // The first case flips a byte 7 bytes into the second sealed chunk. The last case has no whole
    // chunk after the header and is refused before the password is asked.
    const Case cases[] = {
        {"a later chunk changed", flipped(container, kModernHeaderBytes + sealedChunk + 7), true, kFileChangedOrCut},
        {"cut at a chunk boundary", container.substr(0, kModernHeaderBytes + 2 * sealedChunk), true,
         kFileChangedOrCut},
        {"cut inside a chunk", container.substr(0, container.size() - 9), true, kFileChangedOrCut},
        {"bytes appended", container + "xyz", true, kFileChangedOrCut},
        {"a header and no whole chunk", container.substr(0, kModernHeaderBytes + 10), false, kFileChangedOrCut},
    };
    const std::string source = dir.file("damaged.svk");
    const std::string target = dir.file("damaged.bin");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same source path is rewritten for each case, and the target must never appear.
        writeFile(source, c.bytes);
        seam.clear();
        prompt.requests.clear();
        if (c.passwordAsked) prompt.queue("pw");
        decryptFile(source, target);
        waitForMessages(1);
        EXPECT_EQ(seam.texts(), Texts{c.message});
        EXPECT_EQ(seam.messages()[0].caption, "Error");
        EXPECT_EQ(prompt.requests.size(), c.passwordAsked ? 1u : 0u);
        EXPECT_FALSE(std::filesystem::exists(target));
        EXPECT_TRUE(leftovers().empty());
        // The damaged source is left byte for byte as it was written.
        EXPECT_EQ(test::readFileBytes(source), c.bytes);
        EXPECT_TRUE(test::fileUnlocked(source)) << "the source is let go";
    }
}

// --- off the user-interface thread -------------------------------------------------------------

TEST(ModernTextTask, TheUserInterfaceThreadServesEventsWhileTheKeyIsDerived) {
    // Enough memory and passes that the derivation takes a noticeable time.
    ModernHeader header = test::quickHeader();
    // 64 MiB of memory and two passes make the key derivation slow enough for the posted timer to
    // be noticed.
    header.parameters.memoryKiB = 64 * 1024;
    header.parameters.passes = 2;
    const std::string plain = "the plain words";
    const ModernSealResult container = sealModernContainer(plain, "pw", header);
    ASSERT_EQ(container.status, ModernStatus::Ok);

    for (bool withWaitBox : {false, true}) {
        SCOPED_TRACE(withWaitBox ? "behind the wait box" : "serving events");
        // `inside` stays true until the call returns, so the timer can tell whether it ran during
        // the call.
        bool inside = true;
        bool servedInside = false;
        bool waitBoxShown = false;
        // Posted before the call: it runs during the call only if the call serves events.
        QTimer::singleShot(0, [&] {
            servedInside = inside;
            // A wait box counts only if it is visible and modal when the timer fires.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<ui::CWaitBox*>(w) != nullptr && w->isVisible() && w->isModal()) waitBoxShown = true;
        });
        ModernOpenResult opened;
        const auto open = [&] { opened = openModernContainer(container.container, "pw"); };
        // Both helpers return true once the work has run. The result itself comes back through the
        // captured variable.
        ASSERT_TRUE(withWaitBox ? runWithWaitBox(nullptr, open) : runServingEvents(open));
        inside = false;
        EXPECT_TRUE(servedInside);
        // The wait box appears only in the runWithWaitBox variant.
        EXPECT_EQ(waitBoxShown, withWaitBox);
        EXPECT_EQ(opened.status, ModernStatus::Ok);
        EXPECT_EQ(opened.plain, plain);
    }
    // The box goes with the call; failures come back as the container's open gives them.
    QApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(qobject_cast<ui::CWaitBox*>(w) != nullptr && w->isVisible());
    ModernOpenResult wrong;
    // A wrong password comes back through the helper as WrongPassword, unchanged.
    ASSERT_TRUE(runServingEvents([&] { wrong = openModernContainer(container.container, "wrong"); }));
    EXPECT_EQ(wrong.status, ModernStatus::WrongPassword);
}

}  // namespace
}  // namespace svk
