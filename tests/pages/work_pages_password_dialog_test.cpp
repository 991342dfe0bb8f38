// The Encryption and the Decryption page with the program's own prompt: the password entry dialog
// is asked whenever no default password applies, in Text and File mode, and its cancel stops the
// page without a word.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/store_unlock_offer.h"
#include "cipher/encrypted_text.h"
#include "dialogs/password_entry_dialog.h"
#include "pages/progress_window.h"
#include "resources/templates/decryption_page_template.h"
#include "resources/templates/encryption_page_template.h"
#include "resources/templates/password_entry_template.h"
#include "tests/pages/work_page_fakes.h"
#include "tests/support/environment.h"
#include "tests/support/test_paths.h"
#include "ui/dialog_builder.h"

namespace svk {
namespace {

namespace enc = ui::encryption_page;
namespace dec = ui::decryption_page;
namespace entry = ui::password_entry;
using test::WorkPagesFixture;

// Builds its own pair of pages in a separate panel with passwordPrompt set to null, so clicks open
// the real password entry dialog. The scripted answers in answerNextDialog then stand in for the
// user.
class WorkPagesPasswordDialogTest : public testing::Test, public WorkPagesFixture {
protected:
    WorkPagesPasswordDialogTest() : dialogPanel(std::make_unique<QWidget>()) {
        WorkPageServices s = services();
        s.passwordPrompt = nullptr;  // the password entry dialog
        // Both pages get the panel as their parent. Their raw pointers are used by the tests while
        // dialogPanel is alive.
        encPage = new CWindowEncryption(dialogPanel.get(), s);
        decPage = new CWindowDecryption(dialogPanel.get(), s);
        CWorkPage::pair(encPage, decPage);
        // Both pages fill a shown 700 by 600 panel. A modal dialog then has a visible window to
        // open over, and the visibility checks on the dialog's items hold.
        dialogPanel->resize(700, 600);
        encPage->setGeometry(dialogPanel->rect());
        decPage->setGeometry(dialogPanel->rect());
        encPage->show();
        decPage->show();
        dialogPanel->show();
        // Set after the pages exist. The tests also change other settings themselves before each
        // click.
        settings.passwordSource = 1;  // typed, not picked from the stored list
    }

    // Answers the next password dialog once it is open: types `password` (twice when the dialog
    // asks for a confirmation) with `passes`, then "Ok"; nullopt cancels it. Records what was open.
    void answerNextDialog(std::optional<std::string> password, int passes = 1) {
        // singleShot with 0 posts the answer to the event loop. The loop first turns inside the
        // modal dialog that the following click opens, so the answer must be set up before that
        // click, never after.
        QTimer::singleShot(0, dialogPanel.get(), [this, password, passes] {
            // Finds the open dialog as the application's active modal widget. If something else is
            // modal, or nothing is, the cast yields null.
            auto* dialog = qobject_cast<CWindowPasswordEncDec*>(QApplication::activeModalWidget());
            if (dialog == nullptr) return;  // no dialog: the test's expectation on dialogsSeen fails
            ++dialogsSeen;
            // The passes box is only visible in encryption mode. The tests read sawPassesBox to
            // tell which mode the dialog was asked in.
            sawPassesBox = dialog->item(entry::kPassesBox)->isVisible();
            if (!password) {
                dialog->reject();
                return;
            }
            ui::control<QLineEdit>(dialog, entry::kPasswordBox)->setText(QString::fromStdString(*password));
            // The confirmation box is filled even when the dialog does not ask for it, so one
            // script serves both modes.
            ui::control<QLineEdit>(dialog, entry::kConfirmBox)->setText(QString::fromStdString(*password));
            if (sawPassesBox) ui::control<QLineEdit>(dialog, entry::kPassesBox)->setText(QString::number(passes));
            ui::control<QAbstractButton>(dialog, entry::kOkButton)->click();
            // If Ok left the dialog open, for example because the input was refused, rejecting it
            // ends the modal loop so the click returns instead of hanging.
            if (dialog->isVisible()) dialog->reject();  // refused: the test sees no result
        });
    }

    // Same check as the modern test's running(), but for either page, because this fixture has
    // two.
    bool running(CWorkPage* page) const { return page->progressWindow() != nullptr && page->progressWindow()->isOpen(); }

    std::unique_ptr<QWidget> dialogPanel;
    CWindowEncryption* encPage = nullptr;
    CWindowDecryption* decPage = nullptr;
    // Counts dialogs across the whole test and is only reset by the test itself. The file and
    // cancel tests therefore expect running totals of 1, 2 and 3.
    int dialogsSeen = 0;
    bool sawPassesBox = false;
};

// Describes a settings combination in which a stored default password exists but must not be used.
// The fields are whether defaults are on, whether the stored entry is marked, and whether the
// store is locked.
struct NoDefaultCase {
    const char* name;
    bool useDefault;
    bool markedEntry;
    bool storeLocked;
};

// In every case the typed password must be asked for in both directions, and the text must still
// decrypt. Each case turns off a different condition that a default password needs.
TEST_F(WorkPagesPasswordDialogTest, TypedPasswordEncryptsATextThatDecryptsWhenNoDefaultApplies) {
    const NoDefaultCase cases[] = {
        {"defaults off", false, true, false},
        {"no marked entry", true, false, false},
        {"stored passwords locked", true, true, true},
    };
    for (const NoDefaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        settings.useDefaultPassword = c.useDefault;
        // Cleared so the list holds exactly one entry per case, marked "1" for both directions or
        // "0" for neither.
        settings.storedPasswords.clear();
        settings.storedPasswords.append({"marked", "enc-marked", "dec-marked", "", c.markedEntry ? "1" : "0",
                                         c.markedEntry ? "1" : "0"});
        settings.storedPasswords.storeLocked = c.storeLocked;
        dialogsSeen = 0;
        seam.clear();

        type(encPage, enc::kInputTextBox, "meet at noon");
        // The dialog's 3 passes must show up in the header, which shows the dialog's value was
        // used rather than a default.
        answerNextDialog("typed secret", 3);
        click(encPage, enc::kEncryptButton);
        EXPECT_EQ(dialogsSeen, 1);
        EXPECT_TRUE(sawPassesBox) << "the dialog asks in encryption mode";
        const std::string encrypted = encPage->resultText();
        const std::optional<EncryptedHeader> header = ParseEncryptedHeader(encrypted);
        ASSERT_TRUE(header.has_value());
        EXPECT_EQ(header->passes, 3);

        type(decPage, dec::kInputTextBox, QString::fromStdString(encrypted));
        answerNextDialog("typed secret");
        click(decPage, dec::kDecryptButton);
        EXPECT_EQ(dialogsSeen, 2);
        EXPECT_FALSE(sawPassesBox) << "the dialog asks in decryption mode";
        EXPECT_EQ(boxText(decPage, dec::kResultTextBox), "meet at noon");
        // A locked default says so and offers the unlock (answered No here) before the dialog.
        const std::vector<std::string> said =
            c.storeLocked ? std::vector<std::string>(2, kStoreLockedText) : std::vector<std::string>{};
        EXPECT_EQ(seam.texts(), said);
    }
}

// Checks that a cancelled dialog still counts as a copy. The clipboard receives an empty text, and
// no message is shown.
TEST_F(WorkPagesPasswordDialogTest, CancelledDialogDoesNothingAndTheCopyButtonsCopyAnEmptyText) {
    type(encPage, enc::kInputTextBox, "first");
    answerNextDialog("pw");
    click(encPage, enc::kEncryptAndCopyButton);
    const QString firstResult = boxText(encPage, enc::kResultTextBox);
    ASSERT_FALSE(firstResult.isEmpty());
    EXPECT_EQ(clipboard.text, firstResult);

    type(encPage, enc::kInputTextBox, "second");
    answerNextDialog(std::nullopt);
    click(encPage, enc::kEncryptAndCopyButton);
    EXPECT_EQ(dialogsSeen, 2);
    // puts becomes 2 because the cancelled Encrypt and Copy still put a text on the clipboard, the
    // empty one.
    EXPECT_EQ(clipboard.puts, 2);
    EXPECT_EQ(clipboard.text, "");
    EXPECT_EQ(boxText(encPage, enc::kResultTextBox), firstResult) << "the box keeps what it showed";

    type(decPage, dec::kInputTextBox, firstResult);
    answerNextDialog(std::nullopt);
    click(decPage, dec::kDecryptAndCopyButton);
    EXPECT_EQ(dialogsSeen, 3);
    EXPECT_EQ(clipboard.puts, 3);
    EXPECT_EQ(clipboard.text, "");
    // The Decryption page's result box is emptied, unlike the Encryption page's box, which keeps
    // its earlier result.
    EXPECT_EQ(boxText(decPage, dec::kResultTextBox), "");
    EXPECT_TRUE(seam.messages().empty()) << "a cancel says nothing";
}

TEST_F(WorkPagesPasswordDialogTest, TypedPasswordEncryptsAFileThatDecryptsBack) {
    test::TempDir dir;
    // Points the jobs' work folder into this test's temporary folder.
    test::ScopedEnvironment dataHome{"XDG_DATA_HOME", dir.file("data")};
    const std::string plain = "file bytes\r\nover two lines";
    {
        FILE* f = std::fopen(dir.file("plain.txt").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(plain.data(), 1, plain.size(), f);
        std::fclose(f);
    }
    click(encPage, enc::kFileRadio);
    click(decPage, dec::kFileRadio);

    // A cancel starts no job and writes nothing.
    type(encPage, enc::kSourcePathBox, QString::fromStdString(dir.file("plain.txt")));
    type(encPage, enc::kTargetPathBox, QString::fromStdString(dir.file("secret.bin")));
    answerNextDialog(std::nullopt);
    click(encPage, enc::kEncryptButton);
    EXPECT_EQ(dialogsSeen, 1);
    EXPECT_FALSE(running(encPage));
    // The cancelled dialog must start no job, so the target file is never created.
    EXPECT_FALSE(std::filesystem::exists(dir.file("secret.bin")));

    answerNextDialog("file secret", 2);
    click(encPage, enc::kEncryptButton);
    ASSERT_TRUE(test::waitUntil([&] { return !running(encPage); }, 120000));
    EXPECT_EQ(dialogsSeen, 2);
    const std::string encrypted = test::readFileBytes(dir.file("secret.bin"));
    // Only the first 256 bytes of the file are handed to the header parser.
    const std::optional<EncryptedHeader> header = ParseEncryptedHeader(encrypted.substr(0, 256));
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->passes, 2);

    type(decPage, dec::kSourcePathBox, QString::fromStdString(dir.file("secret.bin")));
    type(decPage, dec::kTargetPathBox, QString::fromStdString(dir.file("back.txt")));
    answerNextDialog("file secret");
    click(decPage, dec::kDecryptButton);
    ASSERT_TRUE(test::waitUntil([&] { return !running(decPage); }, 120000));
    EXPECT_EQ(dialogsSeen, 3);
    EXPECT_EQ(test::readFileBytes(dir.file("back.txt")), plain);
    // Only the two completion messages are expected; the earlier cancel added none.
    EXPECT_EQ(seam.texts(), (std::vector<std::string>{"Encryption is completed.", "Decryption is completed."}));
}

}  // namespace
}  // namespace svk
