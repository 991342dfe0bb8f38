// The record dialog "Add/Modify Password" and the generator dialog "Generate password": the
// checks in order, trimming, one or two passwords, the default-mark questions and their effect
// on the other entries, "Generate", and "Go" opening web addresses only.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QUrl>

#include "dialogs/password_generate_dialog.h"
#include "dialogs/password_record_dialog.h"
#include "resources/templates/password_generate_template.h"
#include "resources/templates/password_record_template.h"
#include "store/app_settings.h"
#include "store/storable_entry.h"
#include "tests/support/modal_steps.h"
#include "tests/support/recording_seam.h"
#include "ui/dialog_builder.h"
#include "ui/up_down_control.h"

namespace svk {
namespace {

namespace ids = ui::password_record;
namespace gen = ui::password_generate;

// Receives what "Go" asks the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // openUrl for http and https is routed to the `open` slot, which Qt looks up by name. This is
    // why the class needs Q_OBJECT and the file ends by including its moc output.
    UrlCatcher() {
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
    }
    ~UrlCatcher() override {
        // The handlers are removed in the destructor so that later tests do not call into a
        // destroyed catcher. GoWithoutABrowserSaysSo depends on there being no handler.
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }
    std::vector<QString> opened;

public slots:
    void open(const QUrl& url) { opened.push_back(url.toString()); }
};

// Presses a button through QAbstractButton::click(), so the dialog's click handlers run.
void click(QWidget& d, int id) { ui::control<QAbstractButton>(&d, id)->click(); }

class RecordDialogTest : public ::testing::Test {
protected:
    // Every test starts with two entries. "other" carries both default marks, and "third" carries
    // only the decryption mark. New entries therefore land in row 3.
    RecordDialogTest() {
        list().append({"other", "o", "o", "", "1", "1"});
        list().append({"third", "t", "t", "", "0", "1"});
    }
    StoredPasswordList& list() { return settings.storedPasswords; }

    // Runs the dialog on `entry`; `steps` act on it while it is open.
    int run(const StoredPassword& entry, const std::function<void(CWindowSavedValue&)>& steps,
            int index = CWindowSavedValue::kNewEntry) {
        // Each run creates a fresh dialog and keeps it in `dialog`, so its entry() can still be
        // read after exec() returns. `index` says which list row is being modified, with kNewEntry
        // for a new one.
        dialog = std::make_unique<CWindowSavedValue>(settings, entry, nullptr, index);
        test::onNextModal([this, steps](QDialog&) { steps(*dialog); }, &leftOpen);
        return dialog->exec();
    }
    static void set(QDialog& d, int id, const std::string& text) { ui::writeText(&d, id, text); }

    test::RecordingSeam seam;
    AppSettings settings;
    std::unique_ptr<CWindowSavedValue> dialog;
    bool leftOpen = false;
};

// Each Ok below fails exactly one check, in the order login, encryption password, decryption
// password. Unlike the password entry dialog, tabs count as blanks here: " \t " is an empty login,
// and "\t name  " and "dec\t" are stored as "name" and "dec". The address is trimmed too. The
// unset default marks come back as "0".
TEST_F(RecordDialogTest, ChecksInOrderAndTrimsWhatItReturns) {
    const int result = run({}, [&](CWindowSavedValue& d) {
        set(d, ids::kLoginBox, " \t ");
        click(d, ids::kOkButton);
        set(d, ids::kLoginBox, "\t name  ");
        set(d, ids::kEncryptionPasswordBox, "   ");
        click(d, ids::kOkButton);
        click(d, ids::kDifferentPasswordsRadio);
        set(d, ids::kEncryptionPasswordBox, " enc ");
        set(d, ids::kDecryptionPasswordBox, "");
        click(d, ids::kOkButton);
        EXPECT_TRUE(d.isVisible());
        set(d, ids::kDecryptionPasswordBox, "dec\t");
        set(d, ids::kUrlBox, "  http://x.example ");
        click(d, ids::kOkButton);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_FALSE(leftOpen);
    EXPECT_EQ(seam.texts(), (std::vector<std::string>{"You should enter user name",
                                                      "You should enter password for encryption",
                                                      "You should enter password for decryption"}));
    // All three refusals share the same box form: caption "Warning", no group title, icon code
    // 201.
    for (const auto& m : seam.messages()) {
        EXPECT_EQ(m.caption, "Warning");
        EXPECT_EQ(m.groupTitle, "");
        EXPECT_EQ(m.icon, 201);
    }
    EXPECT_EQ(dialog->entry(), (StoredPassword{"name", "enc", "dec", "http://x.example", "0", "0"}));
}

// The first Ok is refused before the default-mark question, so the one queued Yes is used only on
// the second Ok. The encryption default also stays at row 0 after the refusal. A new entry with
// two stored is reported as row 3, and seven bars after the blank are accepted.
TEST_F(RecordDialogTest, RefusesWhatTheListCannotKeepBeforeAnyMarkIsTaken) {
    seam.queueAnswer(true);
    const int result = run({}, [&](CWindowSavedValue& d) {
        set(d, ids::kLoginBox, "name");
        set(d, ids::kEncryptionPasswordBox, "pass ||||||||||");  // a blank and ten bars
        click(d, ids::kDefaultForEncryptionCheck);
        click(d, ids::kOkButton);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(list().defaultEncryptionIndex(), 0);  // not asked, nothing taken
        set(d, ids::kEncryptionPasswordBox, "pass |||||||");
        click(d, ids::kOkButton);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    const auto texts = seam.texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Row 3: the password for encryption holds a blank followed by eight vertical bars "
                        "(\" ||||||||\"), which the stored passwords cannot keep: it would come back with seven.");
    EXPECT_EQ(texts[1], "Are you sure you want to set current password as default password for encryption?");

    // Modifying an entry names its own row, and the size counts it once.
    seam.clear();
    // The size limit is set to exactly what the current entries take. An unchanged modified entry
    // replaces its row instead of adding to it, so it fits, while adding the address "x" goes past
    // the limit. Index 1 is reported as "Row 2".
    list().formsSizeLimit = plainFormsSize(list().entries());
    run(list().at(1), [&](CWindowSavedValue& d) {
        click(d, ids::kOkButton);  // unchanged: fits
    }, 1);
    EXPECT_TRUE(seam.texts().empty());
    run(list().at(1), [&](CWindowSavedValue& d) {
        set(d, ids::kUrlBox, "x");
        click(d, ids::kOkButton);
        EXPECT_TRUE(d.isVisible());
        click(d, ids::kCancelButton);
    }, 1);
    ASSERT_EQ(seam.texts().size(), 1u);
    // rfind from position 0 checks only that the text starts with the given words. The size
    // figures after them are left unchecked.
    EXPECT_EQ(seam.texts()[0].rfind("Row 2 cannot be stored: forms.dat would take", 0), 0u) << seam.texts()[0];
}

TEST_F(RecordDialogTest, OnePasswordModeReturnsTheEncryptionPasswordForBoth) {
    // The passwords differ, so the dialog starts in two-password mode. Choosing the one-password
    // mode disables the second box, its label and its Generate button, and copies the encryption
    // password into it, replacing what was typed. On Ok the encryption password is stored as both.
    run({"n", "a", "b", "", "0", "0"}, [&](CWindowSavedValue& d) {
        // Different passwords: starts in that mode with the second box usable.
        EXPECT_TRUE(ui::readChecked(&d, ids::kDifferentPasswordsRadio));
        EXPECT_TRUE(d.item(ids::kDecryptionPasswordBox)->isEnabled());
        EXPECT_TRUE(d.item(ids::kGenerateDecryptionButton)->isEnabled());
        EXPECT_EQ(ui::readText(&d, ids::kDecryptionPasswordBox), "b");
        set(d, ids::kDecryptionPasswordBox, "something else");
        click(d, ids::kSamePasswordRadio);
        EXPECT_FALSE(d.item(ids::kDecryptionPasswordBox)->isEnabled());
        EXPECT_FALSE(d.item(ids::kDecryptionPasswordLabel)->isEnabled());
        EXPECT_FALSE(d.item(ids::kGenerateDecryptionButton)->isEnabled());
        EXPECT_EQ(ui::readText(&d, ids::kDecryptionPasswordBox), "a");
        set(d, ids::kEncryptionPasswordBox, "changed");
        click(d, ids::kOkButton);
    });
    EXPECT_EQ(dialog->entry().encryptionPassword, "changed");
    EXPECT_EQ(dialog->entry().decryptionPassword, "changed");

    // Equal passwords start in the one-password mode.
    run({"n", "same", "same", "", "", ""}, [&](CWindowSavedValue& d) {
        EXPECT_TRUE(ui::readChecked(&d, ids::kSamePasswordRadio));
        EXPECT_FALSE(d.item(ids::kDecryptionPasswordBox)->isEnabled());
    });
}

TEST_F(RecordDialogTest, DefaultMarksAskOnlyWhenNewAndClearTheOthers) {
    // Already the default for encryption: no question.
    run({"n", "p", "p", "", "1", ""}, [&](CWindowSavedValue& d) {
        EXPECT_TRUE(ui::readChecked(&d, ids::kDefaultForEncryptionCheck));
        EXPECT_FALSE(ui::readChecked(&d, ids::kDefaultForDecryptionCheck));
        click(d, ids::kOkButton);
    });
    EXPECT_TRUE(seam.messages().empty());
    EXPECT_EQ(dialog->entry().defaultForEncryption, "1");
    EXPECT_EQ(dialog->entry().defaultForDecryption, "0");
    EXPECT_EQ(list().at(0).defaultForEncryption, "1");

    // New marks: Yes to encryption, No to decryption keeps the dialog open, and the other
    // entries have already lost their encryption mark.
    run({"n", "p", "p", "", "0", ""}, [&](CWindowSavedValue& d) {
        click(d, ids::kDefaultForEncryptionCheck);
        click(d, ids::kDefaultForDecryptionCheck);
        seam.queueAnswer(true);
        seam.queueAnswer(false);
        click(d, ids::kOkButton);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(list().at(0).defaultForEncryption, "0");
        EXPECT_EQ(list().at(0).defaultForDecryption, "1");
        EXPECT_EQ(list().at(1).defaultForDecryption, "1");
        // Asked again, Yes to both.
        seam.queueAnswer(true);
        seam.queueAnswer(true);
        click(d, ids::kOkButton);
    });
    EXPECT_EQ(seam.texts(),
              (std::vector<std::string>{
                  "Are you sure you want to set current password as default password for encryption?",
                  "Are you sure you want to set current password as default password for decryption?",
                  "Are you sure you want to set current password as default password for encryption?",
                  "Are you sure you want to set current password as default password for decryption?"}));
    // The questions use icon code 202, unlike the warnings' 201.
    EXPECT_EQ(seam.messages()[0].icon, 202);
    EXPECT_EQ(dialog->entry().defaultForEncryption, "1");
    EXPECT_EQ(dialog->entry().defaultForDecryption, "1");
    for (const StoredPassword& e : list().entries()) {
        EXPECT_EQ(e.defaultForEncryption, "0");
        EXPECT_EQ(e.defaultForDecryption, "0");
    }
}

TEST_F(RecordDialogTest, GenerateFillsBothPasswordsInOnePasswordMode) {
    settings.generatorLength = 20;
    // Both passwords are empty, hence equal, so the dialog is in one-password mode. The generator
    // opens at the stored length of 20. With letters and capitals unticked only digits remain, and
    // the result fills both boxes. The generator's Ok has already written its options, so
    // cancelling the record dialog afterwards keeps them.
    int result = run({"n", "", "", "", "", ""}, [&](CWindowSavedValue& d) {
        test::onNextModal([](QDialog& g) {
            EXPECT_EQ(g.windowTitle(), "Generate password");
            EXPECT_EQ(ui::readInt(&g, gen::kLengthBox), 20);
            click(g, gen::kLettersCheck);
            click(g, gen::kCapitalsCheck);
            click(g, gen::kOkButton);
        });
        click(d, ids::kGenerateEncryptionButton);
        const std::string generated = ui::readText(&d, ids::kEncryptionPasswordBox);
        EXPECT_EQ(generated.size(), 20u);
        EXPECT_EQ(generated.find_first_not_of("0123456789"), std::string::npos) << generated;
        EXPECT_EQ(ui::readText(&d, ids::kDecryptionPasswordBox), generated);
        click(d, ids::kCancelButton);
    });
    // Cancelled after "Generate": the entry is not taken; the option changes stay.
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_FALSE(settings.generatorLetters);
    EXPECT_FALSE(settings.generatorCapitals);
    EXPECT_TRUE(settings.generatorDigits);

    // In the mode of two passwords the second "Generate" fills only the decryption password.
    result = run({"n", "a", "b", "", "", ""}, [&](CWindowSavedValue& d) {
        test::onNextModal([](QDialog& g) { click(g, gen::kOkButton); });
        click(d, ids::kGenerateDecryptionButton);
        EXPECT_EQ(ui::readText(&d, ids::kEncryptionPasswordBox), "a");
        EXPECT_EQ(ui::readText(&d, ids::kDecryptionPasswordBox).size(), 20u);
        test::onNextModal([](QDialog& g) { click(g, gen::kCancelButton); });
        click(d, ids::kGenerateEncryptionButton);
        EXPECT_EQ(ui::readText(&d, ids::kEncryptionPasswordBox), "a");
        click(d, ids::kOkButton);
    });
    EXPECT_EQ(result, QDialog::Accepted);
}

TEST_F(RecordDialogTest, GoOpensWebAddressesOnly) {
    const struct {
        const char* typed;
        const char* opened;  // empty: refused
    } cases[] = {
        {"https://www.example.org/login?x=1", "https://www.example.org/login?x=1"},
        {"HTTP://Example.org", "http://example.org"},
        {"  www.example.org/path ", "http://www.example.org/path"},
        {"example.org:8080", "http://example.org:8080"},
        {"file:///etc/passwd", ""},
        {"/home/user/file.txt", ""},
        {"javascript:alert(1)", ""},
        {"mailto:a@example.org", ""},
        {"ftp://example.org", ""},
        {"smb://server/share", ""},
        {"", ""},
        {"http://", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(webAddressToOpen(c.typed), c.opened) << c.typed;

    UrlCatcher catcher;
    run({"n", "p", "p", "www.example.org", "", ""}, [&](CWindowSavedValue& d) {
        click(d, ids::kGoButton);
        set(d, ids::kUrlBox, "file:///etc/passwd");
        click(d, ids::kGoButton);
        EXPECT_TRUE(d.isVisible());
    });
    EXPECT_EQ(catcher.opened, std::vector<QString>{"http://www.example.org"});
    EXPECT_EQ(seam.texts(), std::vector<std::string>{
                                "\"file:///etc/passwd\" is not a web address. Only http and https addresses are opened."});
    EXPECT_EQ(seam.messages()[0].caption, "Warning");
}

// Without a web browser (no handler for web addresses here) "Go" says so instead of nothing.
TEST_F(RecordDialogTest, GoWithoutABrowserSaysSo) {
    // No UrlCatcher exists here, so opening the address fails and "Go" shows the noBrowserText
    // warning instead.
    run({"n", "p", "p", "www.example.org", "", ""}, [&](CWindowSavedValue& d) {
        click(d, ids::kGoButton);
        EXPECT_TRUE(d.isVisible());
    });
    EXPECT_EQ(seam.texts(), std::vector<std::string>{noBrowserText("http://www.example.org")});
    EXPECT_EQ(noBrowserText("http://www.example.org"),
              "No web browser could be started to open \"http://www.example.org\". Install one, or copy the "
              "address into the browser you use.");
    EXPECT_EQ(seam.messages()[0].caption, "Warning");
}

class GenerateDialogTest : public ::testing::Test {
protected:
    int run(const std::function<void(CPassGenerate&)>& steps) {
        dialog = std::make_unique<CPassGenerate>(settings);
        test::onNextModal([this, steps](QDialog&) { steps(*dialog); }, &leftOpen);
        return dialog->exec();
    }
    // The FocusOut event is sent straight to the box, so the clamping that runs on leaving it
    // happens without moving real focus.
    static void leaveLengthBox(QDialog& d, const char* typed) {
        auto* box = ui::control<QLineEdit>(&d, gen::kLengthBox);
        box->setText(QString::fromLatin1(typed));
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(box, &out);
    }

    test::RecordingSeam seam;
    AppSettings settings;
    std::unique_ptr<CPassGenerate> dialog;
    bool leftOpen = false;
};

// On leaving the box the length is held to 1..100, with "" becoming 1, and the spin box follows
// the same value. Nothing is written to the settings, which still hold 12.
TEST_F(GenerateDialogTest, LengthIsHeldToOneToAHundredWhenTheBoxIsLeft) {
    run([](CPassGenerate& d) {
        auto* spin = ui::control<ui::CUpDownControl>(&d, gen::kLengthSpin);
        EXPECT_EQ(spin->maximum(), 100);
        EXPECT_EQ(ui::readInt(&d, gen::kLengthBox), 12);  // the default setting
        const struct {
            const char* typed;
            int kept;
        } cases[] = {{"0", 1}, {"150", 100}, {"57", 57}, {"", 1}};
        for (const auto& c : cases) {
            leaveLengthBox(d, c.typed);
            EXPECT_EQ(ui::readInt(&d, gen::kLengthBox), c.kept) << c.typed;
            EXPECT_EQ(spin->value(), c.kept);
        }
    });
    EXPECT_EQ(settings.generatorLength, 12);  // only "Ok" writes the length
}

// All three groups start ticked. Unticking letters and digits leaves capitals only, so the 30
// characters are all A–Z. Ok writes the length and the three ticks into the settings.
TEST_F(GenerateDialogTest, OkWritesTheOptionsAndGeneratesFromTheChosenGroups) {
    const int result = run([](CPassGenerate& d) {
        ui::writeText(&d, gen::kLengthBox, "30");
        click(d, gen::kLettersCheck);
        click(d, gen::kDigitsCheck);
        click(d, gen::kOkButton);
    });
    ASSERT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(dialog->password().size(), 30u);
    EXPECT_EQ(dialog->password().find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos);
    EXPECT_EQ(settings.generatorLength, 30);
    EXPECT_FALSE(settings.generatorLetters);
    EXPECT_TRUE(settings.generatorCapitals);
    EXPECT_FALSE(settings.generatorDigits);
}

// Ok with no group ticked shows a warning and keeps the dialog open. The settings still end with
// all three groups off after Cancel.
TEST_F(GenerateDialogTest, NoGroupKeepsTheDialogOpenAndCancelKeepsTheTickedGroups) {
    const int result = run([](CPassGenerate& d) {
        click(d, gen::kLettersCheck);
        click(d, gen::kCapitalsCheck);
        click(d, gen::kDigitsCheck);
        click(d, gen::kOkButton);
        EXPECT_TRUE(d.isVisible());
        click(d, gen::kCancelButton);
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_FALSE(leftOpen);
    EXPECT_EQ(dialog->password(), "");
    EXPECT_EQ(seam.texts(),
              std::vector<std::string>{"Password can't be generated, as you haven't chosen any symbols."});
    EXPECT_EQ(seam.messages()[0].caption, "Warning");
    EXPECT_FALSE(settings.generatorLetters);
    EXPECT_FALSE(settings.generatorCapitals);
    EXPECT_FALSE(settings.generatorDigits);
}

TEST_F(GenerateDialogTest, EnterCancels) {
    // Return in the length box closes the dialog as Rejected, and no password is generated.
    const int result = run([](CPassGenerate& d) {
        ui::control<QLineEdit>(&d, gen::kLengthBox)->setFocus();
        QTest::keyClick(ui::control<QLineEdit>(&d, gen::kLengthBox), Qt::Key_Return);
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_FALSE(leftOpen);
    EXPECT_EQ(dialog->password(), "");
}

}  // namespace
}  // namespace svk

#include "password_record_dialog_test.moc"
