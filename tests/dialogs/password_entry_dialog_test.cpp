// The password entry dialog: its checks on "Ok" in their order, the blanks around a password, the
// number of passes, typing or picking a stored entry, the password-check option that stays off,
// and the one dialog open at a time.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "dialogs/owned_messages.h"
#include "dialogs/password_entry_dialog.h"
#include "page_services/password_dialog_prompt.h"
#include "resources/templates/password_entry_template.h"
#include "store/app_settings.h"
#include "tests/support/qt_waiting.h"
#include "tests/support/recording_seam.h"
#include "ui/dialog_builder.h"

namespace svk {
namespace {

namespace ids = ui::password_entry;

// Shorthands for the tests below: `box` fetches a text box through ui::control, and `click`
// presses a button through QAbstractButton::click(), so the dialog's own click handlers run as
// they would for a user.
QLineEdit* box(QWidget* dialog, int id) { return ui::control<QLineEdit>(dialog, id); }
void click(QWidget* dialog, int id) { ui::control<QAbstractButton>(dialog, id)->click(); }

// Runs the dialog; `act` runs once it is open (inside its loop). Returns the dialog's result.
int run(CWindowPasswordEncDec& dialog, const std::function<void(CWindowPasswordEncDec&)>& act) {
    // A zero-delay single shot fires only once the event loop that exec() starts is running, so
    // `act` sees the dialog already shown. Tying the timer to `dialog` drops it if the dialog is
    // destroyed first. `act` must end by closing the dialog (Ok that accepts, or reject()), or
    // exec() never returns.
    QTimer::singleShot(0, &dialog, [&] { act(dialog); });
    // exec() returns QDialog::Accepted or QDialog::Rejected, which the tests compare against.
    return dialog.exec();
}

// Builds a stored entry with an empty web address and both default marks "0". In the record tests
// the fields are login, encryption password, decryption password, address, default for encryption
// and default for decryption, in that order.
StoredPassword entry(const std::string& login, const std::string& forEncryption, const std::string& forDecryption) {
    return {login, forEncryption, forDecryption, "", "0", "0"};
}

// `seam` collects every message box the dialogs show, and the tests read them back through
// messages(). SetUp puts passwordSource at 1, which starts each dialog on typed entry (the manual
// radio). The stored-entry tests set it to 0 themselves.
class PasswordDialogTest : public ::testing::Test {
protected:
    void SetUp() override { settings.passwordSource = 1; }
    test::RecordingSeam seam;
    AppSettings settings;
};

// One row of the Ok table. Each row fills both boxes, presses Ok once and expects either exactly
// one warning or acceptance with `result`.
struct OkCase {
    const char* name;
    int mode;
    // Encryption compares the confirmation whatever this flag says, as in "MismatchEncrypting"
    // with false. Decryption compares it only when the flag is set, as in
    // "DecryptingWithoutConfirmationComparesNothing".
    bool confirmFlag;
    const char* password;
    const char* confirmation;
    const char* message;  // nullptr: accepted
    int focusId;          // where the focus goes after the message
    const char* result;   // the password handed over when accepted
};

// GoogleTest calls a PrintTo overload found next to the type when it prints a parameter, so
// failures name the row instead of dumping the struct's bytes.
void PrintTo(const OkCase& c, std::ostream* os) { *os << c.name; }

// The order of checks comes out of the rows. An empty password wins over a mismatch ("" against
// "x"). Only blanks also wins over a mismatch. The comparison comes last and is case-sensitive.
// When decrypting, a password of only blanks gets the "Please enter … decryption!" text (with "!")
// instead of the spaces text. Both boxes are stripped of blanks before comparing, so " secret  "
// and "secret " match and hand over "secret". "\tpass " keeps its tab.
const OkCase kOkCases[] = {
    {"EmptyEncrypting", CWindowPasswordEncDec::kEncryption, false, "", "", "Please enter the password for encryption.",
     ids::kPasswordBox, nullptr},
    {"EmptyBeforeMismatch", CWindowPasswordEncDec::kEncryption, false, "", "x",
     "Please enter the password for encryption.", ids::kPasswordBox, nullptr},
    {"EmptyDecrypting", CWindowPasswordEncDec::kDecryption, true, "", "", "Please enter the password for decryption.",
     ids::kPasswordBox, nullptr},
    {"BlanksEncrypting", CWindowPasswordEncDec::kEncryption, false, "   ", "   ",
     "You can't use only spaces as a password. Please enter another one.", ids::kPasswordBox, nullptr},
    {"BlanksBeforeMismatch", CWindowPasswordEncDec::kEncryption, false, "  ", "other",
     "You can't use only spaces as a password. Please enter another one.", ids::kPasswordBox, nullptr},
    {"BlanksDecrypting", CWindowPasswordEncDec::kDecryption, false, "  ", "",
     "Please enter the password for decryption!", ids::kPasswordBox, nullptr},
    {"MismatchEncrypting", CWindowPasswordEncDec::kEncryption, false, "secret", "Secret",
     "Password confirmation doesn't match 'Password for encryption'! Please try again.", ids::kConfirmBox, nullptr},
    {"MismatchDecryptingWithConfirmation", CWindowPasswordEncDec::kDecryption, true, "secret", "secreT",
     "Password confirmation doesn't match 'Password for decryption'! Please try again.", ids::kConfirmBox, nullptr},
    // Accepted ones: only blanks around the password go, tabs stay.
    {"BlanksAroundAreRemoved", CWindowPasswordEncDec::kEncryption, false, " secret  ", "secret ", nullptr, 0,
     "secret"},
    {"TabsStay", CWindowPasswordEncDec::kEncryption, false, "\tpass ", "\tpass", nullptr, 0, "\tpass"},
    {"DecryptingWithoutConfirmationComparesNothing", CWindowPasswordEncDec::kDecryption, false, "secret",
     "anything", nullptr, 0, "secret"},
    {"DecryptingWithConfirmation", CWindowPasswordEncDec::kDecryption, true, " pw", "pw", nullptr, 0, "pw"},
};

// The fixture supplies `settings` and `seam`, and WithParamInterface feeds one kOkCases row per
// instance through GetParam().
class OkChecks : public PasswordDialogTest, public ::testing::WithParamInterface<OkCase> {};

TEST_P(OkChecks, ShowTheFirstFailingCheckAndKeepTheDialogOpen) {
    const OkCase& c = GetParam();
    CWindowPasswordEncDec dialog(settings, c.mode);
    dialog.setConfirmFlag(c.confirmFlag);
    bool stayedOpen = false;
    QWidget* focus = nullptr;
    const int result = run(dialog, [&](CWindowPasswordEncDec& d) {
        box(&d, ids::kPasswordBox)->setText(QString::fromUtf8(c.password));
        box(&d, ids::kConfirmBox)->setText(QString::fromUtf8(c.confirmation));
        click(&d, ids::kOkButton);
        // Visibility and focus are read right after the click. A refused Ok leaves the dialog
        // shown, while an accepted one has already hidden it.
        stayedOpen = d.isVisible();
        focus = d.focusWidget();
        // Only a dialog still open needs closing here. Rejecting it makes exec() return
        // QDialog::Rejected, which the refused rows expect.
        if (stayedOpen) d.reject();
    });
    if (c.message != nullptr) {
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(result, QDialog::Rejected);
        ASSERT_EQ(seam.messages().size(), 1u);
        EXPECT_EQ(seam.messages()[0].text, c.message);
        EXPECT_EQ(seam.messages()[0].caption, "Warning");
        EXPECT_EQ(seam.messages()[0].groupTitle, "");
        EXPECT_EQ(seam.messages()[0].icon, 201);
        // Empty and blank passwords send the focus back to the password box, and a mismatch sends
        // it to the confirmation box.
        EXPECT_EQ(focus, dialog.item(c.focusId));
    } else {
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_TRUE(seam.messages().empty());
        EXPECT_EQ(dialog.takePassword(), c.result);
        // A second takePassword() returns "", so the password can be taken only once.
        EXPECT_EQ(dialog.takePassword(), "") << "handed over once";
    }
    // The open flag is cleared whether the dialog was accepted or rejected.
    EXPECT_FALSE(CWindowPasswordEncDec::anyOpen());
}

// The name generator turns each row's `name` into the test name. GoogleTest requires these to be
// unique and made of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Table, OkChecks, ::testing::ValuesIn(kOkCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Passes are held to 1..10 on Ok, and the box is rewritten with the value used. "0" and "" become
// 1. "11" becomes 10, and so does "99999999999", which is far beyond int range.
TEST_F(PasswordDialogTest, PassesOutsideTheRangeAreClampedAndShown) {
    const std::pair<const char*, int> cases[] = {{"7", 7}, {"0", 1}, {"", 1}, {"11", 10}, {"99999999999", 10}};
    for (const auto& [typed, used] : cases) {
        SCOPED_TRACE(typed);
        CWindowPasswordEncDec dialog(settings, CWindowPasswordEncDec::kEncryption);
        QString shown;
        ASSERT_EQ(run(dialog,
                      [&](CWindowPasswordEncDec& d) {
                          box(&d, ids::kPasswordBox)->setText("pw");
                          box(&d, ids::kConfirmBox)->setText("pw");
                          box(&d, ids::kPassesBox)->setText(typed);
                          click(&d, ids::kOkButton);
                          // The box is read after the accepted Ok, because the widget is only
                          // hidden and still holds the rewritten text.
                          shown = box(&d, ids::kPassesBox)->text();
                      }),
                  QDialog::Accepted);
        EXPECT_EQ(dialog.passes(), used);
        EXPECT_EQ(shown, QString::number(used));
    }
}

TEST_F(PasswordDialogTest, EncryptionModeStartsWithTheDefaultPassesAndTheCheckOptionOff) {
    settings.defaultPasses = 3;
    CWindowPasswordEncDec dialog(settings, CWindowPasswordEncDec::kEncryption);
    // The flag is set before the dialog opens, yet the check box is shown unticked and disabled
    // with a tooltip, and checkFlag() reads false afterwards.
    dialog.setCheckFlag(true);
    run(dialog, [](CWindowPasswordEncDec& d) {
        EXPECT_EQ(box(&d, ids::kPassesBox)->text(), "3");
        // Every control that belongs to encryption must be shown, and only the decryption label is
        // hidden.
        for (int id : {ids::kPassesGroup, ids::kPassesLabel, ids::kPassesBox, ids::kPassesSpin, ids::kConfirmBox,
                       ids::kConfirmLabel, ids::kEncryptionPasswordLabel, ids::kPasswordCheckCheck,
                       ids::kPasswordCheckNote})
            EXPECT_TRUE(d.item(id)->isVisible()) << id;
        EXPECT_FALSE(d.item(ids::kDecryptionPasswordLabel)->isVisible());
        auto* check = ui::control<QAbstractButton>(&d, ids::kPasswordCheckCheck);
        EXPECT_FALSE(check->isChecked());
        EXPECT_FALSE(check->isEnabled());
        EXPECT_FALSE(check->toolTip().isEmpty());
        d.reject();
    });
    EXPECT_FALSE(dialog.checkFlag());
}

TEST_F(PasswordDialogTest, DecryptionModeHidesWhatOnlyEncryptionAsks) {
    // The confirmation box and its label follow setConfirmFlag in decryption mode. The passes
    // controls and the check option are hidden either way.
    for (bool confirm : {false, true}) {
        CWindowPasswordEncDec dialog(settings, CWindowPasswordEncDec::kDecryption);
        dialog.setConfirmFlag(confirm);
        run(dialog, [confirm](CWindowPasswordEncDec& d) {
            for (int id : {ids::kPassesGroup, ids::kPassesLabel, ids::kPassesBox, ids::kPassesSpin,
                           ids::kEncryptionPasswordLabel, ids::kPasswordCheckCheck, ids::kPasswordCheckNote})
                EXPECT_FALSE(d.item(id)->isVisible()) << id;
            EXPECT_TRUE(d.item(ids::kDecryptionPasswordLabel)->isVisible());
            EXPECT_EQ(d.item(ids::kConfirmBox)->isVisible(), confirm);
            EXPECT_EQ(d.item(ids::kConfirmLabel)->isVisible(), confirm);
            d.reject();
        });
    }
}

// Decrypting hides the check option and the passes: "Ok" follows the last box shown, as far under
// it as it is under the passes when encrypting, and the dialog has no empty space left.
TEST_F(PasswordDialogTest, OkFollowsTheLastBoxShownWithoutAGap) {
    // gapAboveOk runs from the lowest visible control to the top of Ok, gapBelowOk from the bottom
    // of Ok to the bottom of the dialog, and height is the dialog's height.
    struct Layout {
        int gapAboveOk = 0, gapBelowOk = 0, height = 0;
    };
    auto layoutOf = [this](int mode, bool confirm) {
        CWindowPasswordEncDec dialog(settings, mode);
        dialog.setConfirmFlag(confirm);
        Layout layout;
        run(dialog, [&](CWindowPasswordEncDec& d) {
            const QRect ok = d.item(ids::kOkButton)->geometry();
            int lastBottom = 0;
            // findChildren searches the whole tree. Only visible direct children of the dialog are
            // measured, since nested widgets lie inside their parent's rectangle.
            for (QWidget* w : d.findChildren<QWidget*>()) {
                if (w == d.item(ids::kOkButton) || !w->isVisible() || w->parentWidget() != &d) continue;
                EXPECT_LE(w->geometry().bottom(), ok.top()) << "nothing shown beside or under Ok";
                lastBottom = std::max(lastBottom, w->geometry().bottom());
            }
            // For example, with Ok's top at 200, the lowest control ending at 180 and a dialog 240
            // high with Ok ending at 225, this gives gaps of 20 and 15.
            layout = {ok.top() - lastBottom, d.height() - ok.bottom(), d.height()};
            EXPECT_TRUE(d.rect().contains(ok)) << "Ok is not cut";
            // A minimum equal to the maximum means the dialog cannot be resized, so the heights
            // compared below are the ones the dialog fixed for itself.
            EXPECT_EQ(d.minimumSize(), d.maximumSize());
            d.reject();
        });
        return layout;
    };
    const Layout encrypting = layoutOf(CWindowPasswordEncDec::kEncryption, false);
    const Layout alone = layoutOf(CWindowPasswordEncDec::kDecryption, false);
    const Layout confirmed = layoutOf(CWindowPasswordEncDec::kDecryption, true);
    // Both decryption layouts must keep the encryption gaps around Ok while being shorter. Showing
    // the confirmation adds height, so the "alone" layout is the shortest.
    for (const Layout& decrypting : {alone, confirmed}) {
        EXPECT_EQ(decrypting.gapAboveOk, encrypting.gapAboveOk);
        EXPECT_EQ(decrypting.gapBelowOk, encrypting.gapBelowOk);
        EXPECT_LT(decrypting.height, encrypting.height);
    }
    EXPECT_LT(alone.height, confirmed.height);
}

// The combo lists the entries by login in list order and starts on the first. The password and
// confirmation boxes are disabled and keep the password echo mode. Even with confirmation asked,
// Ok accepts without anything typed. The handed-over password is the entry's encryption or
// decryption password, depending on the mode.
TEST_F(PasswordDialogTest, StoredEntryIsPickedByNameWithoutTyping) {
    settings.storedPasswords.append(entry("mail", "enc-mail", "dec-mail"));
    settings.storedPasswords.append(entry("bank", "enc-bank", "dec-bank"));
    settings.passwordSource = 0;
    for (int mode : {CWindowPasswordEncDec::kEncryption, CWindowPasswordEncDec::kDecryption}) {
        CWindowPasswordEncDec dialog(settings, mode);
        dialog.setConfirmFlag(true);
        ASSERT_EQ(run(dialog,
                      [](CWindowPasswordEncDec& d) {
                          auto* combo = ui::control<QComboBox>(&d, ids::kStoredCombo);
                          EXPECT_EQ(combo->count(), 2);
                          EXPECT_EQ(combo->currentText(), "mail");
                          EXPECT_TRUE(ui::readChecked(&d, ids::kFromStoredRadio));
                          EXPECT_TRUE(combo->isEnabled());
                          EXPECT_FALSE(d.item(ids::kPasswordBox)->isEnabled());
                          EXPECT_FALSE(d.item(ids::kConfirmBox)->isEnabled());
                          EXPECT_EQ(box(&d, ids::kPasswordBox)->echoMode(), QLineEdit::Password);
                          combo->setCurrentIndex(1);  // the user picks the second entry
                          click(&d, ids::kOkButton);
                      }),
                  QDialog::Accepted);
        EXPECT_EQ(dialog.takePassword(), mode == CWindowPasswordEncDec::kEncryption ? "enc-bank" : "dec-bank");
    }
}

// Clicking a source radio writes passwordSource at once, so a cancelled dialog still changes it:
// manual gives 1 and stored gives 0. Switching to manual empties the password box. Switching back
// fills it with the selected entry's encryption password ("enc-mail").
TEST_F(PasswordDialogTest, SourceChoiceIsRememberedEvenWhenCancelled) {
    settings.storedPasswords.append(entry("mail", "enc-mail", "dec-mail"));
    settings.passwordSource = 0;
    CWindowPasswordEncDec dialog(settings, CWindowPasswordEncDec::kEncryption);
    run(dialog, [](CWindowPasswordEncDec& d) {
        click(&d, ids::kManualRadio);
        EXPECT_TRUE(d.item(ids::kPasswordBox)->isEnabled());
        EXPECT_FALSE(d.item(ids::kStoredCombo)->isEnabled());
        EXPECT_EQ(box(&d, ids::kPasswordBox)->text(), "") << "the entry's password is gone";
        d.reject();
    });
    EXPECT_EQ(settings.passwordSource, 1);

    CWindowPasswordEncDec next(settings, CWindowPasswordEncDec::kEncryption);
    run(next, [](CWindowPasswordEncDec& d) {
        EXPECT_TRUE(ui::readChecked(&d, ids::kManualRadio));
        click(&d, ids::kFromStoredRadio);
        EXPECT_EQ(box(&d, ids::kPasswordBox)->text(), "enc-mail");
        d.reject();
    });
    EXPECT_EQ(settings.passwordSource, 0);
}

// With the stored list empty, a stored-source setting of 0 still opens on the manual radio with
// the combo disabled. Clicking the stored radio shows one message, and the manual radio stays
// checked.
TEST_F(PasswordDialogTest, EmptyStoredListFallsBackToTypingWithAPlainMessage) {
    settings.passwordSource = 0;  // the last dialog picked a stored entry
    CWindowPasswordEncDec dialog(settings, CWindowPasswordEncDec::kEncryption);
    run(dialog, [](CWindowPasswordEncDec& d) {
        EXPECT_TRUE(ui::readChecked(&d, ids::kManualRadio));
        EXPECT_FALSE(d.item(ids::kStoredCombo)->isEnabled());
        click(&d, ids::kFromStoredRadio);
        EXPECT_TRUE(ui::readChecked(&d, ids::kManualRadio));
        d.reject();
    });
    ASSERT_EQ(seam.messages().size(), 1u);
    EXPECT_EQ(seam.messages()[0].text, "Your stored password list is empty!");
    EXPECT_EQ(seam.messages()[0].caption, programName());
    EXPECT_EQ(seam.messages()[0].icon, 0) << "a plain box without icon";
}

// askPassword opens the dialog modally and copies what it returns into `answer`. Typed blanks are
// stripped (" typed " comes back as "typed"). A cancel returns false and leaves the password "".
// The confirmation box is shown when encrypting and, when decrypting, only if confirmation is
// asked.
TEST_F(PasswordDialogTest, ThePagesPromptAsksThroughTheDialog) {
    PasswordDialogPrompt prompt(settings);
    struct Case {
        PasswordMode mode;
        bool confirm;
        bool accept;
        bool confirmationShown;
    };
    for (const Case c : {Case{PasswordMode::Encryption, false, true, true}, Case{PasswordMode::Decryption, true, true, true},
                         Case{PasswordMode::Decryption, false, true, false}, Case{PasswordMode::Encryption, false, false, true}}) {
        // The opposite of the expected value is used as the start, so the check below fails if the
        // modal callback never ran.
        bool confirmationShown = !c.confirmationShown;
        test::whenModalOpens<CWindowPasswordEncDec>([&](CWindowPasswordEncDec* d) {
            confirmationShown = d->item(ids::kConfirmBox)->isVisible();
            if (!c.accept) return d->reject();
            box(d, ids::kPasswordBox)->setText(" typed ");
            box(d, ids::kConfirmBox)->setText("typed");
            click(d, ids::kOkButton);
        });
        PasswordAnswer answer;
        // The answer starts with the check flag on, so the test can see askPassword turn it off.
        answer.checkFlag = true;
        EXPECT_EQ(prompt.askPassword(nullptr, {c.mode, c.confirm, true}, answer), c.accept);
        EXPECT_EQ(confirmationShown, c.confirmationShown);
        EXPECT_EQ(answer.password, c.accept ? "typed" : "");
        if (c.accept) {
            EXPECT_FALSE(answer.checkFlag) << "the check value stays off";
        }
    }
}

// Encrypting in the modern format: passes and the check option are shown but disabled, say why,
// and "Ok" leaves the operation's passes alone. The compatible format and decryption are as before.
TEST_F(PasswordDialogTest, ModernFormatShowsPassesAndCheckDisabledAndKeepsThePasses) {
    // Each case opens the dialog through the prompt and types the same password twice. Passes of 6
    // are typed only where the passes box is enabled.
    PasswordDialogPrompt prompt(settings);
    settings.defaultPasses = 2;
    struct Case {
        const char* name;
        PasswordMode mode;
        bool modern;
        bool passesShown;
        bool passesEnabled;
        std::optional<int> passesAfter;  // the answer's passes after "Ok" with 6 typed into the passes box
    };
    const Case cases[] = {
        {"compatible", PasswordMode::Encryption, false, true, true, 6},
        {"modern", PasswordMode::Encryption, true, true, false, std::nullopt},
        {"decryption of the modern format", PasswordMode::Decryption, true, false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<bool> shown, enabled;
        QString passesTip, checkTip, note;
        test::whenModalOpens<CWindowPasswordEncDec>([&](CWindowPasswordEncDec* d) {
            // The four passes controls are recorded together, and the expectations below need all
            // four to share one visible state and one enabled state.
            for (int id : {ids::kPassesGroup, ids::kPassesLabel, ids::kPassesBox, ids::kPassesSpin}) {
                shown.push_back(d->item(id)->isVisible());
                enabled.push_back(d->item(id)->isEnabled());
            }
            passesTip = d->item(ids::kPassesBox)->toolTip();
            checkTip = d->item(ids::kPasswordCheckCheck)->toolTip();
            note = ui::control<QLabel>(d, ids::kPasswordCheckNote)->text();
            EXPECT_FALSE(d->item(ids::kPasswordCheckCheck)->isEnabled());
            box(d, ids::kPasswordBox)->setText("typed");
            box(d, ids::kConfirmBox)->setText("typed");
            // In the modern format the box is disabled, so nothing is typed and the default passes
            // of 2 are never changed by the dialog.
            if (d->item(ids::kPassesBox)->isEnabled()) box(d, ids::kPassesBox)->setText("6");
            click(d, ids::kOkButton);
        });
        PasswordRequest request;
        request.mode = c.mode;
        request.modernFormat = c.modern;
        PasswordAnswer answer;
        ASSERT_TRUE(prompt.askPassword(nullptr, request, answer));
        EXPECT_EQ(answer.password, "typed");
        EXPECT_EQ(shown, std::vector<bool>(4, c.passesShown));
        EXPECT_EQ(enabled, std::vector<bool>(4, c.passesEnabled));
        if (c.passesAfter) {
            EXPECT_EQ(answer.passes, *c.passesAfter);
        }
        // The tooltips and note come from the modern-format texts only when encrypting in the
        // modern format. Otherwise the passes box has no tooltip, and the check option explains
        // itself with the ui::kPasswordCheckOff texts.
        const bool modernEncryption = c.modern && c.mode == PasswordMode::Encryption;
        EXPECT_EQ(passesTip, modernEncryption ? QString::fromLatin1(kModernHasNoPasses) : QString());
        EXPECT_EQ(checkTip, QString::fromLatin1(modernEncryption ? kModernHasNoCheckValue : ui::kPasswordCheckOffReason));
        EXPECT_EQ(note, QString::fromLatin1(modernEncryption ? kModernCheckNote : ui::kPasswordCheckOffNote));
    }
}

// While one dialog is open, exec() on a second returns Rejected without showing it and leaves the
// open flag set. If it opened instead, nothing here would close it and the test would hang. Once
// the first closes, the flag clears and a new dialog opens normally.
TEST_F(PasswordDialogTest, OnlyOneIsOpenAtATime) {
    CWindowPasswordEncDec first(settings, CWindowPasswordEncDec::kEncryption);
    int secondResult = -1;
    bool secondShown = true;
    run(first, [&](CWindowPasswordEncDec& d) {
        EXPECT_TRUE(CWindowPasswordEncDec::anyOpen());
        CWindowPasswordEncDec second(settings, CWindowPasswordEncDec::kDecryption);
        secondResult = second.exec();
        secondShown = second.isVisible();
        EXPECT_TRUE(CWindowPasswordEncDec::anyOpen()) << "the second leaves the flag alone";
        EXPECT_TRUE(d.isVisible());
        d.reject();
    });
    EXPECT_EQ(secondResult, QDialog::Rejected);
    EXPECT_FALSE(secondShown);
    EXPECT_FALSE(CWindowPasswordEncDec::anyOpen());

    CWindowPasswordEncDec third(settings, CWindowPasswordEncDec::kEncryption);
    bool opened = false;
    run(third, [&](CWindowPasswordEncDec& d) {
        opened = d.isVisible();
        d.reject();
    });
    EXPECT_TRUE(opened) << "a new one opens after the first closed";
}

TEST_F(PasswordDialogTest, HasAFixedSize) {
    CWindowPasswordEncDec dialog(settings, CWindowPasswordEncDec::kEncryption);
    // The fixed size is already in place after construction, before exec() shows the dialog.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
}

}  // namespace
}  // namespace svk
