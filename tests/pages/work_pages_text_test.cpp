// The Encryption and the Decryption page in Text mode, driven through their controls as a user
// would: initial state, the mode switches, the checks of "Encrypt" and "Decrypt" with their
// messages, passwords from the dialog or the defaults, the texts at the widget boundary, the
// counters and limits, "Copy", "Clear fields", the job interlock, keyboard and accessibility.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <cstdio>

#include "cipher/encrypted_text.h"
#include "page_services/text_limit.h"
#include "resources/templates/decryption_page_template.h"
#include "resources/templates/encryption_page_template.h"
#include "resources/window_messages.h"
#include "tests/pages/work_page_fakes.h"
#include "tests/support/hostile_headers.h"
#include "tests/support/test_paths.h"
#include "ui/dialog_builder.h"
#include "ui/window_message_event.h"

namespace svk {
namespace {

namespace enc = ui::encryption_page;
namespace dec = ui::decryption_page;
using test::WorkPagesFixture;

// Fixture for driving the pages of WorkPagesFixture in Text and File mode. Its helpers build and
// read encrypted texts directly with CCipher, independent of the pages.
class WorkPagesTextTest : public testing::Test, public WorkPagesFixture {
protected:
    // isVisibleTo(page) asks whether the control would be shown relative to the page. The result
    // then depends on the page's own mode switches, not on whether the page's window is on screen.
    bool visible(const QWidget* page, int id) const { return ui::controlById(page, id)->isVisibleTo(page); }
    // Plain text of an encrypted text, with a password.
    std::string decrypt(const std::string& encrypted, const std::string& password) {
        CCipher cipher;
        DecryptResult r = DecryptTextMessage(cipher, encrypted, password);
        // The plain text is returned even when the status is not Ok, so the caller's comparison
        // also reports the mismatch.
        EXPECT_EQ(r.status, DecryptStatus::Ok);
        return r.plain;
    }
    std::string encryptedText(const std::string& plain, const std::string& password, int passes = 1,
                              bool checkValue = false) {
        CCipher cipher;
        // Without a check value this is the pages' normal output. With one, a header carrying the
        // check flag and fixed values is built first, then completed with the body.
        if (!checkValue) return EncryptTextMessage(cipher, plain, password, passes);
        // Texts from elsewhere may still carry a check value; we never write one.
        std::string header =
            BuildEncryptedHeaderFrom(cipher, password, passes, /*checkFlag=*/true, "1Aa2Bb", "3Cc4Dd", 8, 9);
        return CompleteEncryptedText(cipher, std::move(header), plain, passes);
    }
};

// --- initial state and modes -------------------------------------------------------------------

TEST_F(WorkPagesTextTest, BothPagesStartInTextModeWithTheirButtonsEnabled) {
    EXPECT_EQ(encryption->mode(), CWorkPage::Mode::Text);
    EXPECT_TRUE(ui::readChecked(encryption, enc::kTextRadio));
    for (int id : {enc::kEncryptButton, enc::kEncryptAndCopyButton, enc::kCopyButton, enc::kClearFieldsButton})
        EXPECT_TRUE(enabled(encryption, id)) << id;
    EXPECT_FALSE(visible(encryption, enc::kJobNote));
    EXPECT_EQ(boxText(encryption, enc::kInputLengthBox), "0");
    // 524224 is the same limit that BoxesTakeNoMoreThanTheirLimitFromTheUser uses for the
    // encryption input box. With an empty box, all of it is available.
    EXPECT_EQ(boxText(encryption, enc::kAvailableBox), "524224");
    for (int id : {enc::kSourcePathBox, enc::kTargetPathBox, enc::kSourceBrowseButton, enc::kTargetBrowseButton,
                   enc::kSourceFileLabel, enc::kTargetFileLabel})
        EXPECT_FALSE(visible(encryption, id)) << id;

    EXPECT_TRUE(enabled(decryption, dec::kDecryptButton));
    EXPECT_TRUE(enabled(decryption, dec::kDecryptAndCopyButton));
    // The result box starts disabled but visible; the first typed character enables it.
    EXPECT_FALSE(enabled(decryption, dec::kResultTextBox)) << "disabled until something is typed";
    EXPECT_TRUE(visible(decryption, dec::kResultTextBox));
}

struct ModeCase {
    const char* name;
    int radio;
    std::vector<int> shown;
    std::vector<int> hidden;
    std::vector<int> enabledIds;
    std::vector<int> disabledIds;
};

// File runs first so that the Text case switches back from File mode. In File mode the target
// controls, Encrypt and Copy, and Copy start disabled, while Encrypt stays enabled.
TEST_F(WorkPagesTextTest, ModeSwitchesShowHideAndEnableTheirControls) {
    const ModeCase cases[] = {
        {"File",
         enc::kFileRadio,
         {enc::kSourcePathBox, enc::kTargetPathBox, enc::kSourceBrowseButton, enc::kTargetBrowseButton,
          enc::kSourceFileLabel, enc::kTargetFileLabel},
         {enc::kInputTextBox, enc::kResultTextBox, enc::kInputTextLabel, enc::kResultTextLabel, enc::kInputLengthLabel,
          enc::kAvailableLabel, enc::kCharactersLabel, enc::kInputLengthBox, enc::kAvailableBox},
         {enc::kSourcePathBox, enc::kSourceBrowseButton, enc::kEncryptButton},
         {enc::kTargetPathBox, enc::kTargetBrowseButton, enc::kEncryptAndCopyButton, enc::kCopyButton}},
        {"Text",
         enc::kTextRadio,
         {enc::kInputTextBox, enc::kResultTextBox, enc::kInputTextLabel, enc::kResultTextLabel, enc::kInputLengthLabel,
          enc::kAvailableLabel, enc::kCharactersLabel, enc::kInputLengthBox, enc::kAvailableBox},
         {enc::kSourcePathBox, enc::kTargetPathBox, enc::kSourceBrowseButton, enc::kTargetBrowseButton,
          enc::kSourceFileLabel, enc::kTargetFileLabel},
         {enc::kInputTextBox, enc::kEncryptAndCopyButton, enc::kCopyButton, enc::kEncryptButton},
         {}},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        click(encryption, c.radio);
        for (int id : c.shown) EXPECT_TRUE(visible(encryption, id)) << id;
        for (int id : c.hidden) EXPECT_FALSE(visible(encryption, id)) << id;
        for (int id : c.enabledIds) EXPECT_TRUE(enabled(encryption, id)) << id;
        for (int id : c.disabledIds) EXPECT_FALSE(enabled(encryption, id)) << id;
    }
    // The Decryption page's result box comes back disabled with Text.
    type(decryption, dec::kInputTextBox, "x");
    EXPECT_TRUE(enabled(decryption, dec::kResultTextBox));
    click(decryption, dec::kFileRadio);
    click(decryption, dec::kTextRadio);
    EXPECT_TRUE(visible(decryption, dec::kResultTextBox));
    EXPECT_FALSE(enabled(decryption, dec::kResultTextBox));
}

// Selecting the mode that is already active clears that mode's fields. Switching to File leaves
// the text box untouched.
TEST_F(WorkPagesTextTest, SelectingAModeAgainEmptiesItsFieldsAndFileModeKeepsTheText) {
    type(encryption, enc::kInputTextBox, "some text");
    click(encryption, enc::kFileRadio);
    type(encryption, enc::kSourcePathBox, "/tmp/a");
    click(encryption, enc::kFileRadio);
    EXPECT_EQ(boxText(encryption, enc::kSourcePathBox), "");
    EXPECT_EQ(boxText(encryption, enc::kTargetPathBox), "");
    EXPECT_FALSE(enabled(encryption, enc::kTargetPathBox)) << "the target waits for a source";
    EXPECT_EQ(boxText(encryption, enc::kInputTextBox), "some text") << "File mode keeps the text";

    click(encryption, enc::kTextRadio);
    EXPECT_EQ(boxText(encryption, enc::kInputTextBox), "");
    type(encryption, enc::kInputTextBox, "again");
    // Clicking Text while already in Text clears the box and resets the counters to 0 and the full
    // 524224.
    click(encryption, enc::kTextRadio);
    EXPECT_EQ(boxText(encryption, enc::kInputTextBox), "");
    EXPECT_EQ(boxText(encryption, enc::kInputLengthBox), "0");
    EXPECT_EQ(boxText(encryption, enc::kAvailableBox), "524224");
}

// --- the target follows the source --------------------------------------------------------------

TEST_F(WorkPagesTextTest, TargetFollowsEveryKeystrokeOfTheSource) {
    // "/tmp/x" is six keystrokes, so six textChanged signals are expected. A write-back of an
    // unchanged value would add more, and the test rules that out.
    click(encryption, enc::kFileRadio);
    auto* source = ui::control<QLineEdit>(encryption, enc::kSourcePathBox);
    auto* target = ui::control<QLineEdit>(encryption, enc::kTargetPathBox);
    int targetChanges = 0;
    QObject::connect(target, &QLineEdit::textChanged, [&] { ++targetChanges; });
    source->setFocus();
    QTest::keyClicks(source, "/tmp/x");
    EXPECT_EQ(target->text(), "/tmp/x");
    EXPECT_EQ(targetChanges, 6) << "one change per keystroke, none for unchanged write-backs";
    EXPECT_TRUE(target->isEnabled());
    EXPECT_TRUE(enabled(encryption, enc::kTargetBrowseButton));

    // Typing in the target leaves the source alone; the next keystroke in the source wins again.
    type(encryption, enc::kTargetPathBox, "/tmp/other");
    EXPECT_EQ(source->text(), "/tmp/x");
    QTest::keyClicks(source, "y");
    EXPECT_EQ(target->text(), "/tmp/xy");
}

TEST_F(WorkPagesTextTest, BrowseSetsSourceAndTargetOrOnlyTheTarget) {
    click(decryption, dec::kFileRadio);
    // chooser.sources answers the source browse dialogs in order, and nullopt acts as a cancel.
    // After a cancel the target browse button stays disabled, because there is still no source.
    chooser.sources.push_back(std::nullopt);
    click(decryption, dec::kSourceBrowseButton);
    EXPECT_EQ(boxText(decryption, dec::kSourcePathBox), "");
    EXPECT_FALSE(enabled(decryption, dec::kTargetBrowseButton)) << "a cancel changes nothing";

    chooser.sources.push_back("/data/report.doc.enc");
    click(decryption, dec::kSourceBrowseButton);
    EXPECT_EQ(boxText(decryption, dec::kSourcePathBox), "/data/report.doc.enc");
    EXPECT_EQ(boxText(decryption, dec::kTargetPathBox), "/data/report.doc.enc");
    EXPECT_TRUE(enabled(decryption, dec::kTargetPathBox));

    // Browsing for the target sets only the target box; the source stays as it was.
    chooser.targets.push_back("/data/report.doc");
    click(decryption, dec::kTargetBrowseButton);
    EXPECT_EQ(boxText(decryption, dec::kSourcePathBox), "/data/report.doc.enc");
    EXPECT_EQ(boxText(decryption, dec::kTargetPathBox), "/data/report.doc");

    click(decryption, dec::kClearFieldsButton);
    EXPECT_EQ(boxText(decryption, dec::kSourcePathBox), "");
    EXPECT_EQ(boxText(decryption, dec::kTargetPathBox), "");
}

// --- "Encrypt" in Text mode ---------------------------------------------------------------------

TEST_F(WorkPagesTextTest, EncryptsTheTrimmedTextWithTheTypedPasswordAndPasses) {
    // encryptWithPasswordCheck presets the prompt's checkFlag. The header is still expected to
    // have no check value.
    settings.encryptWithPasswordCheck = true;
    type(encryption, enc::kInputTextBox, "  \tHello, world  ");
    prompt.queue("secret pw", 3, /*checkFlag=*/true);
    click(encryption, enc::kEncryptButton);

    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_EQ(prompt.requests[0].mode, PasswordMode::Encryption);
    EXPECT_TRUE(prompt.requests[0].checkFlag) << "preset from the settings";
    EXPECT_TRUE(seam.messages().empty());
    // Trimming removes the spaces at both ends but keeps the tab. "\tHello, world" is 1 + 12 = 13
    // characters, which is what the length counter shows.
    EXPECT_EQ(boxText(encryption, enc::kInputTextBox), "\tHello, world") << "blanks go, the tab stays";
    const std::string result = encryption->resultText();
    EXPECT_EQ(boxText(encryption, enc::kResultTextBox).toStdString(), result);
    const std::optional<EncryptedHeader> header = ParseEncryptedHeader(result);
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->passes, 3);
    EXPECT_TRUE(header->checkValue.empty()) << "no check value is ever written";
    EXPECT_EQ(decrypt(result, "secret pw"), "\tHello, world");
    EXPECT_EQ(boxText(encryption, enc::kInputLengthBox), "13");
}

TEST_F(WorkPagesTextTest, UnicodeTextIsEncryptedAsUtf8AndReadBackTheSame) {
    // The text mixes several scripts with an emoji, which QString stores as a surrogate pair. The
    // decrypted bytes must equal the text's UTF-8 form.
    const QString text = QString::fromUtf8("Grüße, Ελλάδα, 東京 🙂");
    type(encryption, enc::kInputTextBox, text);
    prompt.queue("pw");
    click(encryption, enc::kEncryptButton);
    EXPECT_EQ(decrypt(encryption->resultText(), "pw"), text.toUtf8().toStdString());

    type(decryption, dec::kInputTextBox, QString::fromStdString(encryption->resultText()));
    prompt.queue("pw");
    click(decryption, dec::kDecryptButton);
    EXPECT_EQ(boxText(decryption, dec::kResultTextBox), text);
}

// Installations of the format break lines with CR LF; the boxes here with a line feed.
TEST_F(WorkPagesTextTest, LineBreaksTravelAsCrLfAndShowAsLines) {
    // A line feed typed in the box is sent as CR LF. In the other direction, a decrypted
    // "one\r\ntwo\r\n" appears as "one\ntwo\n" in both the box and the clipboard.
    type(encryption, enc::kInputTextBox, "first line\nsecond line");
    prompt.queue("pw");
    click(encryption, enc::kEncryptButton);
    EXPECT_EQ(decrypt(encryption->resultText(), "pw"), "first line\r\nsecond line");

    type(decryption, dec::kInputTextBox, QString::fromStdString(encryptedText("one\r\ntwo\r\n", "pw")));
    prompt.queue("pw");
    click(decryption, dec::kDecryptAndCopyButton);
    EXPECT_EQ(boxText(decryption, dec::kResultTextBox), "one\ntwo\n");
    EXPECT_EQ(clipboard.text, "one\ntwo\n");
}

TEST_F(WorkPagesTextTest, TextsThatAreNotUtf8AreShownAsWindows1252) {
    // "café – ok" in Windows-1252, as an installation on Windows encrypts it.
    type(decryption, dec::kInputTextBox, QString::fromStdString(encryptedText("caf\xe9 \x96 ok", "pw")));
    prompt.queue("pw");
    click(decryption, dec::kDecryptButton);
    EXPECT_EQ(boxText(decryption, dec::kResultTextBox), QString::fromUtf8("café – ok"));
    // Only the display is converted; resultText keeps the decrypted bytes unchanged.
    EXPECT_EQ(decryption->resultText(), "caf\xe9 \x96 ok") << "the stored result keeps its bytes";
}

struct CheckCase {
    const char* name;
    QString input;
    std::string message;
};

// Each refusal shows one Warning with the exclamation icon and an empty group title. No password
// is asked, and the input box keeps exactly what was typed, so even blanks are not trimmed away.
TEST_F(WorkPagesTextTest, EncryptionRefusesEmptyTextsAndTextsWithZeroCharacters) {
    const CheckCase cases[] = {
        {"empty", "", "Please enter the text you want to encrypt."},
        {"blanks only", "     ", "Please enter the text you want to encrypt."},
        {"zero character", QString("ab") + QChar(0) + "cd", kTextWithZeroCharacter},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        seam.clear();
        type(encryption, enc::kInputTextBox, c.input);
        click(encryption, enc::kEncryptButton);
        ASSERT_EQ(seam.messages().size(), 1u);
        EXPECT_EQ(seam.messages()[0].caption, "Warning");
        EXPECT_EQ(seam.messages()[0].groupTitle, "");
        EXPECT_EQ(seam.messages()[0].text, c.message);
        EXPECT_EQ(seam.messages()[0].icon, kIconExclamation);
        EXPECT_TRUE(prompt.requests.empty()) << "no password is asked";
        EXPECT_EQ(boxText(encryption, enc::kInputTextBox), c.input) << "an early stop writes nothing back";
    }
}

TEST_F(WorkPagesTextTest, DecryptionChecksInOrderWithTheirMessages) {
    // Only this text carries a check value, and it is the case that must end in kWrongPassword.
    const std::string withCheck = encryptedText("hidden", "right", 1, /*checkValue=*/true);
    // A header and nothing after it (we give even an empty text a block of filler).
    const std::string emptyText = encryptedText("", "right");
    // Cuts the empty text's encryption at bodyStart, so only its header is left.
    const std::string headerOnly = emptyText.substr(0, ParseEncryptedHeader(emptyText)->bodyStart);
    const CheckCase cases[] = {
        {"blanks only", "   ", "Please enter the text you want to decrypt."},
        {"no stars", "this is not an encrypted text at all", kTextNotEncrypted},
        {"too short", QString(128, 'A') + "1*2*", kTextNotEncrypted},
        {"empty body", QString::fromStdString(headerOnly), kTextNotEncrypted},
        {"wrong password", QString::fromStdString(withCheck), kWrongPassword},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        seam.clear();
        // A password is queued on every pass, but the earlier cases stop before asking. Because
        // all queued answers are the same, leftovers do not change what the last case receives.
        prompt.queue("wrong");
        type(decryption, dec::kInputTextBox, c.input);
        click(decryption, dec::kDecryptButton);
        ASSERT_EQ(seam.messages().size(), 1u);
        EXPECT_EQ(seam.messages()[0].caption, "Warning");
        EXPECT_EQ(seam.messages()[0].text, c.message);
        EXPECT_EQ(boxText(decryption, dec::kResultTextBox), "");
        EXPECT_EQ(decryption->resultText(), "");
    }
}

TEST_F(WorkPagesTextTest, HeadersNoWriterProducesAreNotEncryptedBeforeAPasswordIsAsked) {
    // Variants of a real header that no writer produces, plus a C source containing stars. Each
    // one must be rejected as kTextNotEncrypted before any prompt.
    auto variants = test::hostileHeaderVariants(encryptedText("hidden", "right"), /*file=*/false);
    variants.push_back({"C source", test::cSourceWithStars()});
    for (const auto& v : variants) {
        SCOPED_TRACE(v.name);
        seam.clear();
        prompt.requests.clear();  // an empty script would cancel a dialog
        type(decryption, dec::kInputTextBox, QString::fromStdString(v.bytes));
        click(decryption, dec::kDecryptButton);
        EXPECT_EQ(seam.texts(), std::vector<std::string>{kTextNotEncrypted});
        EXPECT_TRUE(prompt.requests.empty()) << "no password is asked";
        EXPECT_EQ(boxText(decryption, dec::kResultTextBox), "");
        EXPECT_EQ(decryption->resultText(), "");
    }
}

// The prompt's confirm flag must be true only when confirmOnDecrypt is on and the text has no
// check value. The three rows cover that case and its two opposites.
TEST_F(WorkPagesTextTest, ConfirmationIsAskedOnlyForTextsWithoutCheckValue) {
    settings.confirmOnDecrypt = true;
    struct Row {
        bool checkValue;
        bool confirmOnDecrypt;
        bool confirmAsked;
    };
    // Each row gives the check value, the setting, and the expected confirm flag. For example, the
    // row {true, true, false} means a check value suppresses the confirmation even with the
    // setting on.
    for (const Row r : {Row{false, true, true}, Row{false, false, false}, Row{true, true, false}}) {
        settings.confirmOnDecrypt = r.confirmOnDecrypt;
        prompt.requests.clear();
        prompt.queue("pw");
        type(decryption, dec::kInputTextBox, QString::fromStdString(encryptedText("x", "pw", 1, r.checkValue)));
        click(decryption, dec::kDecryptButton);
        ASSERT_EQ(prompt.requests.size(), 1u);
        EXPECT_EQ(prompt.requests[0].mode, PasswordMode::Decryption);
        EXPECT_EQ(prompt.requests[0].confirm, r.confirmAsked);
        EXPECT_EQ(boxText(decryption, dec::kResultTextBox), "x");
    }
}

TEST_F(WorkPagesTextTest, MailWrappedTextDecryptsAndTheBoxShowsItNormalised) {
    // The encrypted text is split into lines of 60 characters, each followed by " \r\n", with
    // blank lines before and after. Decryption must ignore that wrapping, and the input box must
    // then show the unwrapped text.
    const std::string encrypted = encryptedText("Meet me at noon.", "pw", 2);
    std::string wrapped = "  \r\n";
    for (std::size_t i = 0; i < encrypted.size(); i += 60) wrapped += encrypted.substr(i, 60) + " \r\n";
    wrapped += "\t\n";
    type(decryption, dec::kInputTextBox, QString::fromStdString(wrapped));
    prompt.queue("pw");
    click(decryption, dec::kDecryptButton);
    EXPECT_TRUE(seam.messages().empty());
    EXPECT_EQ(boxText(decryption, dec::kResultTextBox), "Meet me at noon.");
    EXPECT_EQ(boxText(decryption, dec::kInputTextBox).toStdString(), encrypted);
}

TEST_F(WorkPagesTextTest, DefaultPasswordsTakeTheLastMarkedEntryWithoutDialog) {
    settings.useDefaultPassword = true;
    settings.defaultPasses = 4;
    // The fifth and sixth fields mark an entry for encryption and decryption. The last entry
    // marked for encryption is "second", and the only one marked for decryption is "first", so
    // those passwords are expected.
    settings.storedPasswords.append({"first", "enc-first", "dec-first", "", "1", "1"});
    settings.storedPasswords.append({"second", "enc-second", "dec-second", "", "1", "0"});
    settings.storedPasswords.append({"third", "enc-third", "dec-third", "", "0", "0"});

    type(encryption, enc::kInputTextBox, "by default");
    click(encryption, enc::kEncryptButton);
    EXPECT_TRUE(prompt.requests.empty());
    EXPECT_EQ(decrypt(encryption->resultText(), "enc-second"), "by default");
    // defaultPasses of 4 shows up in the header because no dialog supplied a value.
    EXPECT_EQ(ParseEncryptedHeader(encryption->resultText())->passes, 4);

    type(decryption, dec::kInputTextBox, QString::fromStdString(encryptedText("for first", "dec-first")));
    click(decryption, dec::kDecryptButton);
    EXPECT_TRUE(prompt.requests.empty());
    EXPECT_EQ(boxText(decryption, dec::kResultTextBox), "for first");

    // Without any marked entry the dialog is asked after all.
    settings.storedPasswords.clear();
    prompt.queue("typed", 2);
    click(encryption, enc::kEncryptButton);
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_EQ(ParseEncryptedHeader(encryption->resultText())->passes, 2);
}

TEST_F(WorkPagesTextTest, CancelledDialogStopsSilentlyAndEncryptAndCopyCopiesAnEmptyText) {
    type(encryption, enc::kInputTextBox, "first");
    prompt.queue("pw");
    click(encryption, enc::kEncryptAndCopyButton);
    const QString firstResult = boxText(encryption, enc::kResultTextBox);
    EXPECT_EQ(clipboard.text, firstResult);
    EXPECT_FALSE(clipboard.secret) << "an encrypted text is no secret";

    // The cancel is queued before the click. The result is an empty clipboard text without a
    // message, and " second " stays untrimmed because nothing is written back.
    prompt.queueCancel();
    type(encryption, enc::kInputTextBox, " second ");
    click(encryption, enc::kEncryptAndCopyButton);
    EXPECT_TRUE(seam.messages().empty());
    // puts is 2: once for the first copy and once for the empty text after the cancel.
    EXPECT_EQ(clipboard.puts, 2);
    EXPECT_EQ(clipboard.text, "") << "the stored result was emptied";
    EXPECT_EQ(boxText(encryption, enc::kResultTextBox), firstResult) << "the box keeps what it showed";
    EXPECT_EQ(boxText(encryption, enc::kInputTextBox), " second ") << "nothing written back";
}

TEST_F(WorkPagesTextTest, DecryptedTextIsCopiedAsASecret) {
    type(decryption, dec::kInputTextBox, QString::fromStdString(encryptedText("the plan", "pw")));
    prompt.queue("pw");
    click(decryption, dec::kDecryptAndCopyButton);
    EXPECT_EQ(clipboard.text, "the plan");
    // Unlike an encrypted text, a decrypted one is put on the clipboard marked as secret.
    EXPECT_TRUE(clipboard.secret);
}

TEST_F(WorkPagesTextTest, ClipboardFailuresShowTheirPlainMessages) {
    struct Row {
        platform::ClipboardStatus result;
        std::vector<std::string> messages;
    };
    const Row rows[] = {
        {platform::ClipboardStatus::Unavailable, {"The clipboard is temporarily unavailable"}},
        {platform::ClipboardStatus::CannotEmpty, {"The clipboard cannot be emptied"}},
        {platform::ClipboardStatus::NoMemory, {}},
    };
    // Each clipboard failure status maps to its own plain message, and NoMemory maps to none.
    // plainMessages is cleared each row, so only the current row's message is compared.
    for (const Row& r : rows) {
        plainMessages.clear();
        clipboard.result = r.result;
        click(encryption, enc::kCopyButton);
        EXPECT_EQ(plainMessages, r.messages);
    }
    EXPECT_TRUE(seam.messages().empty()) << "not the program's own boxes";
}

// --- counters and limits -------------------------------------------------------------------------

TEST_F(WorkPagesTextTest, CountersFollowTheInputAndClearFieldsRestoresTheLimit) {
    auto* box = ui::control<QPlainTextEdit>(encryption, enc::kInputTextBox);
    box->setFocus();
    // "abc" plus Return gives four characters, so the available count drops from 524224 to 524220.
    QTest::keyClicks(box, "abc");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(boxText(encryption, enc::kInputTextBox), "abc\n") << "Enter breaks the line in the text box";
    EXPECT_EQ(boxText(encryption, enc::kInputLengthBox), "4");
    EXPECT_EQ(boxText(encryption, enc::kAvailableBox), "524220");
    click(encryption, enc::kClearFieldsButton);
    EXPECT_EQ(boxText(encryption, enc::kInputTextBox), "");
    EXPECT_EQ(boxText(encryption, enc::kInputLengthBox), "0");
    EXPECT_EQ(boxText(encryption, enc::kAvailableBox), "524224");
}

// Each row fills its box to 5 characters below the limit and then inserts 10 characters at the
// start. Only 5 of them fit, so the box starts with "01234a", reaches its limit exactly, and
// reports 5 characters left out.
TEST_F(WorkPagesTextTest, BoxesTakeNoMoreThanTheirLimitFromTheUser) {
    struct Row {
        QWidget* page;
        int box;
        int limit;
    };
    for (const Row& r : {Row{encryption, enc::kInputTextBox, 524'224}, Row{decryption, dec::kInputTextBox, 1'048'576}}) {
        auto* box = ui::control<QPlainTextEdit>(r.page, r.box);
        // Short lines: a box lays out one endless line slowly.
        QString text;
        // A line break after every 80th character keeps the layout fast. The breaks count toward
        // the limit like any other character.
        for (int i = 0; i < r.limit - 5; ++i) text += (i % 80 == 79) ? QChar('\n') : QChar('a');
        type(r.page, r.box, text);
        box->moveCursor(QTextCursor::Start);
        box->insertPlainText("0123456789");  // a paste in front: its tail is cut
        const QString now = box->toPlainText();
        ASSERT_EQ(now.size(), r.limit);
        EXPECT_TRUE(now.startsWith("01234a")) << now.left(10).toStdString();
        // Once the paste is complete, the page says how much of it was left out.
        EXPECT_TRUE(seam.messages().empty()) << "not from inside the box's change";
        // The cut message is posted rather than shown inside the box's change. It only appears
        // once pending events are processed.
        QCoreApplication::processEvents();
        ASSERT_EQ(seam.messages().size(), 1u);
        EXPECT_EQ(seam.messages()[0], (test::RecordedMessage{"Warning", "", pasteCutText(r.limit, 5), 201}));
        EXPECT_EQ(pasteCutText(r.limit, 5), "The text you pasted did not fit: this box holds at most " +
                                                std::to_string(r.limit) +
                                                " characters, so its last 5 characters were left out.");
        seam.clear();
        box->moveCursor(QTextCursor::End);
        // A keystroke at the limit is dropped without a message, unlike the cut paste.
        QTest::keyClicks(box, "z");
        EXPECT_EQ(box->toPlainText().size(), r.limit) << "typing at the limit adds nothing";
        QCoreApplication::processEvents();
        EXPECT_TRUE(seam.messages().empty()) << "a key refused silently, as in any edit box";
    }
    // After the loop the encryption box is still full from its row: 0 available, with 524224 as
    // the length.
    EXPECT_EQ(boxText(encryption, enc::kAvailableBox), "0");
    EXPECT_EQ(boxText(encryption, enc::kInputLengthBox), "524224");
}

// --- job interlock -----------------------------------------------------------------------------

TEST_F(WorkPagesTextTest, OtherPagesJobDisablesTheMainButtonsUntilItsEnd) {
    // Each page is blocked by the other page's start message. Each row gives the message to post,
    // the page's two run buttons, its job note and its Text radio.
    struct Row {
        CWorkPage* page;
        int message;
        int run;
        int runAndCopy;
        int note;
        int textRadio;
    };
    const Row rows[] = {
        {encryption, WM_DECRYPTION_STARTED, enc::kEncryptButton, enc::kEncryptAndCopyButton, enc::kJobNote,
         enc::kTextRadio},
        {decryption, WM_ENCRYPTION_STARTED, dec::kDecryptButton, dec::kDecryptAndCopyButton, dec::kJobNote,
         dec::kTextRadio},
    };
    for (const Row& r : rows) {
        // The message is posted, so processEvents is needed before the page reacts.
        ui::postWindowMessage(r.page, r.message);
        QCoreApplication::processEvents();
        EXPECT_TRUE(r.page->jobInterlocked());
        EXPECT_FALSE(enabled(r.page, r.run));
        EXPECT_FALSE(enabled(r.page, r.runAndCopy));
        EXPECT_TRUE(visible(r.page, r.note));
        click(r.page, r.textRadio);
        EXPECT_FALSE(enabled(r.page, r.runAndCopy)) << "Text does not bring it back during a job";

        // The job's end enables the main button and hides the note. The copy variant stays
        // disabled until Text is selected again, as the next two checks show.
        r.page->onFileJobEnded();
        EXPECT_TRUE(enabled(r.page, r.run));
        EXPECT_FALSE(visible(r.page, r.note));
        EXPECT_FALSE(enabled(r.page, r.runAndCopy)) << "only the next selection of Text brings it back";
        click(r.page, r.textRadio);
        EXPECT_TRUE(enabled(r.page, r.runAndCopy));
    }
}

// A page's own kind of start message must not lock it. The encryption page ignores
// WM_ENCRYPTION_STARTED and the decryption page ignores WM_DECRYPTION_STARTED.
TEST_F(WorkPagesTextTest, TheOtherPagesMessageIsNotTakenForOnesOwn) {
    ui::postWindowMessage(encryption, WM_ENCRYPTION_STARTED);
    ui::postWindowMessage(decryption, WM_DECRYPTION_STARTED);
    QCoreApplication::processEvents();
    EXPECT_TRUE(enabled(encryption, enc::kEncryptButton));
    EXPECT_TRUE(enabled(decryption, dec::kDecryptButton));
}

// --- keyboard, drops and accessibility -------------------------------------------------------

TEST_F(WorkPagesTextTest, EnterPressesTheMainButtonEscapeDoesNothing) {
    click(encryption, enc::kFileRadio);
    auto* source = ui::control<QLineEdit>(encryption, enc::kSourcePathBox);
    source->setFocus();
    // Enter with an empty source box acts as the Encrypt button and produces the missing-file
    // warning. Escape must neither hide the page nor add a second message.
    QTest::keyClick(source, Qt::Key_Return);
    ASSERT_EQ(seam.texts(), std::vector<std::string>{"Please select the file you want to encrypt."});
    QTest::keyClick(source, Qt::Key_Escape);
    EXPECT_TRUE(encryption->isVisible());
    EXPECT_EQ(seam.texts().size(), 1u);
}

TEST_F(WorkPagesTextTest, AFileDroppedOnThePageBecomesSourceAndTarget) {
    test::TempDir dir;
    const std::string path = dir.file("dropped.txt");
    // The dropped file has to exist, so an empty one is created first.
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);

    auto* mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    QWidget* target = ui::control<QPlainTextEdit>(encryption, enc::kInputTextBox)->viewport();
    const QPoint at(10, 10);
    // The drag-enter event must be accepted before the drop is delivered, as happens in a real
    // drag.
    QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    // The events do not take ownership of the mime data, so it is deleted here after both have
    // been sent.
    delete mime;

    // A file dropped onto the text box switches the page to File mode and fills both source and
    // target with its path.
    EXPECT_EQ(encryption->mode(), CWorkPage::Mode::File);
    EXPECT_EQ(boxText(encryption, enc::kSourcePathBox).toStdString(), path);
    EXPECT_EQ(boxText(encryption, enc::kTargetPathBox).toStdString(), path);
    EXPECT_TRUE(enabled(encryption, enc::kTargetPathBox));
    EXPECT_TRUE(enabled(encryption, enc::kTargetBrowseButton));
}

TEST_F(WorkPagesTextTest, EveryControlHasAnAccessibleName) {
    const std::pair<int, const char*> named[] = {
        {enc::kInputTextBox, "Text you want to encrypt"},
        {enc::kResultTextBox, "Encrypted text"},
        {enc::kInputLengthBox, "Input text length"},
        {enc::kAvailableBox, "available for input"},
        {enc::kSourcePathBox, "File you want to encrypt"},
        {enc::kTargetPathBox, "Save encrypted file to ..."},
        {enc::kEncryptButton, "Encrypt"},
        {enc::kEncryptAndCopyButton, "Encrypt and Copy"},
        {enc::kCopyButton, "Copy"},
    };
    for (const auto& [id, name] : named) EXPECT_EQ(encryption->item(id)->accessibleName(), name) << id;
    EXPECT_EQ(decryption->item(dec::kInputTextBox)->accessibleName(), "Encrypted text you want to decrypt");
    // Beyond the names listed above, every control with an id on either page must have a non-empty
    // accessible name.
    for (CWorkPage* page : {static_cast<CWorkPage*>(encryption), static_cast<CWorkPage*>(decryption)}) {
        for (QWidget* w : page->findChildren<QWidget*>()) {
            if (ui::controlId(w) == ui::kNoId) continue;
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
            ASSERT_NE(a, nullptr);
            EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << "id " << ui::controlId(w);
        }
    }
}

TEST_F(WorkPagesTextTest, TabOrderFollowsTheLayout) {
    encryption->activateWindow();
    const std::vector<int> expected = {enc::kTextRadio, enc::kFileRadio, enc::kInputTextBox, enc::kResultTextBox,
                                       enc::kClearFieldsButton, enc::kCopyButton, enc::kEncryptAndCopyButton,
                                       enc::kEncryptButton};
    std::vector<int> order;
    QWidget* w = encryption->item(enc::kTextRadio);
    // Walks at most 40 steps of the focus chain. It collects visible, enabled, tab-focusable
    // controls that have an id and skips an id repeated back to back. The hidden File-mode
    // controls therefore drop out in Text mode.
    for (int i = 0; i < 40 && order.size() < expected.size(); ++i) {
        const int id = ui::controlId(w);
        if (id != ui::kNoId && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
            (order.empty() || order.back() != id))
            order.push_back(id);
        w = w->nextInFocusChain();
    }
    EXPECT_EQ(order, expected);
}

}  // namespace
}  // namespace svk
