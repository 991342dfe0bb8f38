// The start-up password dialog: empty, wrong any number of times, right, a second one, Escape,
// and the stored-passwords purpose.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "dialogs/check_password.h"
#include "resources/templates/check_password_template.h"
#include "store/app_config.h"
#include "store/app_settings.h"
#include "store/encryption_format.h"
#include "store/modern_forms.h"
#include "store/store_encryption.h"
#include "tests/support/recording_seam.h"
#include "tests/support/test_paths.h"

namespace svk {
namespace {

namespace ids = ui::check_password;

// Each test gets a fresh temporary data folder, a recording seam that captures the messages the
// dialog shows, and settings whose start-up password is "opensesame".
class CheckPasswordTest : public ::testing::Test {
protected:
    // The data folder is given with a trailing slash.
    CheckPasswordTest() {
        settings.setDataFolder(data.path() + "/");
        settings.setProtectPassword("opensesame");
    }

    // Runs the dialog modally; `steps` act on it once it is open. A dialog the steps leave open
    // is cancelled so the test cannot hang.
    int run(CCheckPassword& dialog, const std::function<void(CCheckPassword&)>& steps) {
        // The zero-delay timer runs the steps once exec() has started its event loop. A dialog the
        // steps leave visible is rejected and marked in leftOpen, so exec() returns Rejected
        // instead of waiting forever.
        QTimer::singleShot(0, &dialog, [&] {
            steps(dialog);
            if (dialog.isVisible()) {
                leftOpen = true;
                dialog.reject();
            }
        });
        return dialog.exec();
    }

    // click() runs the Ok handler at once, so the dialog's answer and any message are in place
    // when enter returns.
    static void enter(CCheckPassword& dialog, const QString& text) {
        ui::control<QLineEdit>(&dialog, ids::kPasswordBox)->setText(text);
        ui::control<QPushButton>(&dialog, ids::kOkButton)->click();
    }
    static QString box(CCheckPassword& dialog) { return ui::control<QLineEdit>(&dialog, ids::kPasswordBox)->text(); }

    test::TempDir data;
    test::RecordingSeam seam;
    AppSettings settings;
    bool leftOpen = false;
};

// The password box must mask what is typed.
TEST_F(CheckPasswordTest, IsDialog140WithAMaskedBox) {
    CCheckPassword dialog(settings, UnlockPurpose::StartupPassword);
    EXPECT_EQ(dialog.windowTitle(), "Enter password");
    auto* box = ui::control<QLineEdit>(&dialog, ids::kPasswordBox);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->echoMode(), QLineEdit::Password);
    EXPECT_EQ(ui::control<QPushButton>(&dialog, ids::kOkButton)->text(), "Ok");
}

// An empty entry shows one error with icon 201 and keeps the dialog open, so only run's own
// rejection ends it. anyOpen() is true while it is open and false after.
TEST_F(CheckPasswordTest, EmptyPasswordAsksForOneAndStaysOpen) {
    CCheckPassword dialog(settings, UnlockPurpose::StartupPassword);
    const int result = run(dialog, [&](CCheckPassword& d) {
        enter(d, "");
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(CCheckPassword::anyOpen());
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_TRUE(leftOpen);
    ASSERT_EQ(seam.messages().size(), 1u);
    const auto message = seam.messages()[0];
    EXPECT_EQ(message.caption, "Error");
    EXPECT_EQ(message.groupTitle, "");
    EXPECT_EQ(message.text, "Please enter the password.");
    EXPECT_EQ(message.icon, 201);
    EXPECT_FALSE(CCheckPassword::anyOpen());
}

// Seven guesses plus the wrongly capitalised one give tries + 1 = 8 "Wrong password." messages,
// and the box is emptied after each one. The eighth entry is right and closes the dialog.
TEST_F(CheckPasswordTest, WrongPasswordsAnyNumberOfTimesThenTheRightOne) {
    CCheckPassword dialog(settings, UnlockPurpose::StartupPassword);
    const int tries = 7;
    const int result = run(dialog, [&](CCheckPassword& d) {
        for (int i = 0; i < tries; ++i) {
            enter(d, QStringLiteral("guess%1").arg(i));
            EXPECT_TRUE(box(d).isEmpty()) << "the box is emptied after a wrong try";
            EXPECT_TRUE(d.isVisible());
        }
        enter(d, "OPENSESAME");  // case matters
        enter(d, "opensesame");
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_FALSE(leftOpen);
    EXPECT_EQ(seam.texts(), std::vector<std::string>(tries + 1, "Wrong password."));
    EXPECT_FALSE(CCheckPassword::anyOpen());
}

// While the first dialog is open, a second one's exec() returns Rejected at once and leaves
// anyOpen() true. The first one can still accept afterwards.
TEST_F(CheckPasswordTest, SecondDialogEndsAtOnceWhileOneIsOpen) {
    CCheckPassword first(settings, UnlockPurpose::StartupPassword);
    int secondResult = -1;
    bool flagAfterSecond = false;
    const int result = run(first, [&](CCheckPassword& d) {
        CCheckPassword second(settings, UnlockPurpose::StartupPassword);
        secondResult = second.exec();
        flagAfterSecond = CCheckPassword::anyOpen();
        enter(d, "opensesame");
    });
    EXPECT_EQ(secondResult, QDialog::Rejected);
    EXPECT_TRUE(flagAfterSecond) << "the second dialog leaves the first one's flag on";
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_FALSE(CCheckPassword::anyOpen());
}

// Escape rejects even with the right password typed, shows no message and clears the open flag, so
// a later dialog accepts normally.
TEST_F(CheckPasswordTest, EscapeGivesUpAndClearsTheFlag) {
    CCheckPassword dialog(settings, UnlockPurpose::StartupPassword);
    const int result = run(dialog, [&](CCheckPassword& d) {
        ui::control<QLineEdit>(&d, ids::kPasswordBox)->setText("opensesame");
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_FALSE(leftOpen);
    EXPECT_TRUE(seam.messages().empty());
    EXPECT_FALSE(CCheckPassword::anyOpen());
    // A new dialog opens normally afterwards.
    CCheckPassword again(settings, UnlockPurpose::StartupPassword);
    EXPECT_EQ(run(again, [&](CCheckPassword& d) { enter(d, "opensesame"); }), QDialog::Accepted);
}

// The store is encrypted with its own password and then locked. The start-up password counts as
// wrong there, and accepting the store password fills in storeKey.
TEST_F(CheckPasswordTest, StoredPasswordsPurposeChecksTheStorePassword) {
    ASSERT_TRUE(enableStoreEncryption(settings, "store-pass"));
    settings.storedPasswords.storeMode = kStoreEncrypted;
    settings.storedPasswords.lockStore();
    CCheckPassword dialog(settings, UnlockPurpose::StoredPasswords);
    const int result = run(dialog, [&](CCheckPassword& d) {
        enter(d, "opensesame");  // the start-up password is not the store password
        enter(d, "store-pass");
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(seam.texts(), std::vector<std::string>{"Wrong password."});
    EXPECT_FALSE(settings.storedPasswords.storeKey.empty());
}

// The two purposes look alike but for the line that names the password asked for.
TEST_F(CheckPasswordTest, SaysWhichPasswordItAsksFor) {
    // Each purpose shows its own prompt line. The steps reject the dialog themselves, so the text
    // read before closing is the one compared.
    for (auto [purpose, prompt] : {std::pair{UnlockPurpose::StartupPassword, ui::kStartupPasswordPrompt},
                                   std::pair{UnlockPurpose::StoredPasswords, ui::kStorePasswordPrompt}}) {
        CCheckPassword dialog(settings, purpose);
        QString shown;
        run(dialog, [&](CCheckPassword& d) {
            auto* line = qobject_cast<QLabel*>(d.item(ids::kPromptLabel));
            ASSERT_NE(line, nullptr);
            EXPECT_TRUE(line->isVisible());
            shown = line->text();
            d.reject();
        });
        EXPECT_EQ(shown, QString::fromLatin1(prompt));
    }
}

}  // namespace
}  // namespace svk

namespace svk {
namespace {

// Loads the folder's config, switches it to the modern format and saves it back; a failed
// assertion ends only this helper.
void chooseModern(const std::string& folder) {
    AppConfig config;
    ASSERT_EQ(config.load(appConfigPath(folder)), 0);
    chooseEncryptionFormat(config, EncryptionFormat::Modern);
    ASSERT_EQ(config.save(appConfigPath(folder)), 0);
}

// forms.svk: a wrong password is told as ever; a damaged file once, and the dialog gives up, for no
// password would open it.
TEST_F(CheckPasswordTest, ModernStoreTellsAWrongPasswordFromADamagedFile) {
    // With the modern format chosen, enabling store encryption must put the store into
    // kStoreModern mode; the one record gives the store something to decrypt.
    chooseModern(data.path());
    settings.storedPasswords.modernParameters = {kModernWriterParameters.chunkExponent, 1, 8, 1};
    settings.storedPasswords.append({"mail", "enc", "dec", "", "1", "0"});
    ASSERT_TRUE(enableStoreEncryption(settings, "store-pass"));
    ASSERT_EQ(settings.storedPasswords.storeMode, kStoreModern);
    settings.storedPasswords.lockStore();
    {
        CCheckPassword dialog(settings, UnlockPurpose::StoredPasswords);
        const int result = run(dialog, [&](CCheckPassword& d) {
            enter(d, "opensesame");
            enter(d, "store-pass");
        });
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_EQ(seam.texts(), std::vector<std::string>{"Wrong password."});
        EXPECT_EQ(settings.storedPasswords.count(), 1);
    }
    // The store is locked again before the file is damaged, so the next dialog has to read the
    // damaged file.
    settings.storedPasswords.lockStore();
    const std::string path = data.file(kModernFormsFileName);
    std::string file = test::readFileBytes(path);
    // Flips one bit of the third byte from the end of the forms file.
    file[file.size() - 3] ^= 0x40;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << file;
    // Clears the first dialog's messages, so the check below counts only the damaged-file message.
    seam.clear();
    CCheckPassword dialog(settings, UnlockPurpose::StoredPasswords);
    // With the right password, the damaged file gives one message starting "Password file has been
    // corrupted: ". The dialog rejects by itself (leftOpen stays false), the store stays locked,
    // and the file on disk is left as it was.
    const int result = run(dialog, [&](CCheckPassword& d) { enter(d, "store-pass"); });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_FALSE(leftOpen);
    ASSERT_EQ(seam.texts().size(), 1u);
    EXPECT_EQ(seam.texts()[0].rfind("Password file has been corrupted: ", 0), 0u) << seam.texts()[0];
    EXPECT_TRUE(settings.storedPasswords.storeLocked);
    EXPECT_EQ(test::readFileBytes(path), file);
}

// The running program's own check rewrites the start-up password in the chosen format's form; a
// second launch's check changes nothing.
TEST_F(CheckPasswordTest, TheProgramsOwnCheckRenewsTheStartupPasswordForm) {
    // In the first pass, without renewStartupPasswordForm(), the old digest stays and no verifier
    // is written. In the second pass, a verifier is written and the digest is cleared.
    settings.protectWithPassword = true;
    settings.verifierParameters = {kModernWriterParameters.chunkExponent, 1, 8, 1};
    ASSERT_TRUE(settings.saveSettings());
    chooseModern(data.path());
    for (bool renews : {false, true}) {
        SCOPED_TRACE(renews);
        CCheckPassword dialog(settings, UnlockPurpose::StartupPassword);
        if (renews) dialog.renewStartupPasswordForm();
        EXPECT_EQ(run(dialog, [&](CCheckPassword& d) { enter(d, "opensesame"); }), QDialog::Accepted);
        EXPECT_EQ(settings.protectVerifier.empty(), !renews);
        EXPECT_EQ(settings.protectPasswordDigest.empty(), renews);
    }
    // A fresh settings object reading the same folder finds the verifier and accepts exactly
    // "opensesame"; a trailing space is rejected.
    AppSettings next;
    next.setDataFolder(data.path() + "/");
    ASSERT_TRUE(next.loadSettings());
    EXPECT_FALSE(next.protectVerifier.empty());
    EXPECT_TRUE(next.checkProtectPassword("opensesame"));
    EXPECT_FALSE(next.checkProtectPassword("opensesame "));
}

}  // namespace
}  // namespace svk
