/*
 * Asks for one encryption or decryption password, typed into the password and confirmation boxes
 * or taken from a stored entry chosen in the combo box. A file-wide flag lets only one such dialog
 * run: exec sets it, and done or the destructor clear it only in the instance that set it. The
 * password, confirmation, source choice, stored index and passes live in fields that readControls
 * and writeControls exchange with the controls; writing_ marks the program's own writes so
 * onCommand ignores them. onOk checks the texts, keeps the password without surrounding blanks in
 * result_ for takePassword, and accepts.
 */
#include "dialogs/password_entry_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "cipher/encrypted_text.h"
#include "cipher/secure_wipe.h"
#include "dialogs/owned_messages.h"
#include "dialogs/store_unlock_offer.h"
#include "platform/message_seam.h"
#include "resources/dialog_templates.h"
#include "resources/templates/password_entry_template.h"
#include "store/app_settings.h"
#include "ui/text_codec.h"
#include "ui/up_down_control.h"

namespace svk {

namespace ids = ui::password_entry;

namespace {

// The shared "a password dialog is open" flag (user-interface thread only).
bool g_passwordDialogOpen = false;

// Only blanks count: tabs and other white space stay part of the password.
std::string trimBlanks(const std::string& text) {
    // Empty or all-blank text gives an empty string; otherwise "  ab c " gives "ab c", since the
    // inner blank is kept.
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

}  // namespace

CWindowPasswordEncDec::CWindowPasswordEncDec(AppSettings& settings, int mode, QWidget* owner)
    : ui::CDialogBox(owner), settings_(settings), mode_(mode == kEncryption ? kEncryption : kDecryption) {
    buildFromTemplate(*ui::findDialogTemplate(ids::kDialogId));
    setFixedSize(size());
    // The template's "Ok" position and dialog size are recorded before anything moves, so
    // fitToShownControls can lay out from them on every initialise.
    if (QWidget* ok = item(ids::kOkButton)) templateOk_ = ok->geometry();
    templateSize_ = size();
    if (auto* note = qobject_cast<QLabel*>(item(ids::kPasswordCheckNote))) note->setToolTip(QString::fromLatin1(ui::kPasswordCheckOffReason));
    if (auto* check = item(ids::kPasswordCheckCheck)) check->setToolTip(QString::fromLatin1(ui::kPasswordCheckOffReason));
}

CWindowPasswordEncDec::~CWindowPasswordEncDec() {
    // Only the instance that set the flag clears it, so destroying a refused second dialog leaves
    // the open one's flag alone.
    if (holdsOpenFlag_) g_passwordDialogOpen = false;
    forgetTexts();
    // The result is wiped too when takePassword was never called.
    secureWipe(result_);
}

bool CWindowPasswordEncDec::anyOpen() { return g_passwordDialogOpen; }

int CWindowPasswordEncDec::exec() {
    // Another one is open: give up at once, showing nothing and leaving its flag alone.
    if (g_passwordDialogOpen) return QDialog::Rejected;
    g_passwordDialogOpen = true;
    // Records that this instance owns the flag, so done and the destructor release it once.
    holdsOpenFlag_ = true;
    // Runs on every exec, before the modal loop, so each showing starts from the current settings.
    initialise();
    return QDialog::exec();
}

std::string CWindowPasswordEncDec::takePassword() {
    std::string out = std::move(result_);
    // After the move result_ is left empty, so a second call returns an empty string.
    result_.clear();
    return out;
}

void CWindowPasswordEncDec::done(int result) {
    if (holdsOpenFlag_) {
        // Released before the dialog closes, so a later exec is no longer refused.
        g_passwordDialogOpen = false;
        holdsOpenFlag_ = false;
    }
    // Both password boxes are wiped on every ending, Ok and cancel alike; result_ set by onOk is
    // kept.
    forgetTexts();
    QDialog::done(result);
}

void CWindowPasswordEncDec::forgetTexts() {
    secureWipe(password_);
    secureWipe(confirmation_);
    // writing_ around the clears keeps the change notifications they cause from counting as the
    // user's.
    writing_ = true;
    for (int id : {ids::kPasswordBox, ids::kConfirmBox})
        if (auto* box = ui::control<QLineEdit>(this, id)) box->clear();
    writing_ = false;
}

// --- the state and the controls -----------------------------------------------------------------

void CWindowPasswordEncDec::readControls() {
    secureWipe(password_);
    secureWipe(confirmation_);
    password_ = ui::readText(this, ids::kPasswordBox);
    confirmation_ = ui::readText(this, ids::kConfirmBox);
    // Anything but the stored radio checked counts as manual entry.
    sourceChoice_ = ui::readChecked(this, ids::kFromStoredRadio) ? 0 : 1;
    if (auto* combo = ui::control<QComboBox>(this, ids::kStoredCombo)) storedIndex_ = combo->currentIndex();
    // The box takes digits only; anything outside 1 to 10 (or nothing) becomes the nearest end.
    const std::string passesText = ui::readText(this, ids::kPassesBox);
    // With the range 1..10, "12" gives 10, "0" gives 1 and an empty box gives kMinPasses.
    passes_ = passesText.empty() ? kMinPasses : std::clamp(ui::readInt(this, ids::kPassesBox), kMinPasses, kMaxPasses);
}

void CWindowPasswordEncDec::writeControls() {
    writing_ = true;
    ui::writeText(this, ids::kPasswordBox, password_);
    ui::writeText(this, ids::kConfirmBox, confirmation_);
    ui::writeChecked(this, ids::kFromStoredRadio, sourceChoice_ == 0);
    ui::writeChecked(this, ids::kManualRadio, sourceChoice_ == 1);
    if (auto* combo = ui::control<QComboBox>(this, ids::kStoredCombo))
        if (storedIndex_ != combo->currentIndex()) combo->setCurrentIndex(storedIndex_);
    ui::writeInt(this, ids::kPassesBox, passes_);
    // The password check is always written unchecked, whatever was set before.
    ui::writeChecked(this, ids::kPasswordCheckCheck, false);
    writing_ = false;
}

const std::string& CWindowPasswordEncDec::entryPassword(int index) const {
    // at() throws std::out_of_range for an index outside the list.
    const StoredPassword& entry = settings_.storedPasswords.at(index);
    // Each entry holds separate passwords for the two directions; the mode picks one.
    return mode_ == kEncryption ? entry.encryptionPassword : entry.decryptionPassword;
}

// Enabling after the source choice: the combo box for stored passwords, the boxes for typing.
void CWindowPasswordEncDec::applySourceChoice() {
    const bool stored = sourceChoice_ == 0;
    ui::enableControl(this, ids::kStoredCombo, stored);
    ui::enableControl(this, ids::kPasswordBox, !stored);
    // The confirmation box is enabled only for manual entry and only while it is shown.
    ui::enableControl(this, ids::kConfirmBox, !stored && confirmationVisible_);
}

// --- events -------------------------------------------------------------------------------------

void CWindowPasswordEncDec::initialise() {
    writing_ = true;
    const bool encryption = mode_ == kEncryption;
    ui::showControl(this, ids::kPasswordBox, true);
    ui::enableControl(this, ids::kPasswordBox, true);
    // The passes controls belong to encryption: hidden and disabled when decrypting.
    for (int id : {ids::kPassesSpin, ids::kPassesBox, ids::kPassesLabel, ids::kPassesGroup}) {
        ui::showControl(this, id, encryption);
        ui::enableControl(this, id, encryption);
    }
    // Decrypting shows the confirmation only when setConfirmFlag(true) came before exec.
    confirmationVisible_ = encryption || confirmFlag_;
    ui::showControl(this, ids::kConfirmBox, confirmationVisible_);
    ui::showControl(this, ids::kConfirmLabel, confirmationVisible_);
    ui::enableControl(this, ids::kConfirmBox, confirmationVisible_);
    ui::showControl(this, ids::kEncryptionPasswordLabel, encryption);
    ui::showControl(this, ids::kDecryptionPasswordLabel, !encryption);
    // The password check stays off (see the header); shown with its note when encrypting.
    ui::showControl(this, ids::kPasswordCheckCheck, encryption);
    // Shown when encrypting but never enabled.
    ui::enableControl(this, ids::kPasswordCheckCheck, false);
    ui::showControl(this, ids::kPasswordCheckNote, encryption);
    // The modern format counts only when encrypting; decryption gets the non-modern tooltips and
    // note.
    showFormat(encryption && modernFormat_);
    fitToShownControls();
    if (encryption) {
        // The stored default is clamped, so a stored 0 becomes kMinPasses.
        passes_ = std::clamp(static_cast<int>(settings_.defaultPasses), kMinPasses, kMaxPasses);
        if (auto* spin = ui::control<ui::CUpDownControl>(this, ids::kPassesSpin)) {
            spin->setRange(kMinPasses, kMaxPasses);
            spin->setValue(passes_);
        }
    }

    // Any stored source other than 0 counts as manual.
    sourceChoice_ = settings_.passwordSource == 0 ? 0 : 1;
    const StoredPasswordList& list = settings_.storedPasswords;
    fillStoredCombo();
    // An empty list forces manual entry whatever the setting says, so entryPassword(0) below is
    // reached only with at least one entry.
    if (list.count() == 0) sourceChoice_ = 1;
    secureWipe(password_);
    secureWipe(confirmation_);
    if (sourceChoice_ == 0) {
        password_ = entryPassword(0);
        // A stored password fills the confirmation too, so the match check in onOk passes for it.
        confirmation_ = password_;
    }
    applySourceChoice();
    writeControls();
    writing_ = false;
    // Focus goes to the control the chosen source uses.
    if (QWidget* box = item(sourceChoice_ == 0 ? ids::kStoredCombo : ids::kPasswordBox)) box->setFocus();
}

void CWindowPasswordEncDec::fillStoredCombo() {
    const StoredPasswordList& list = settings_.storedPasswords;
    if (auto* combo = ui::control<QComboBox>(this, ids::kStoredCombo)) {
        combo->clear();
        for (const StoredPassword& entry : list.entries()) combo->addItem(ui::toQString(entry.login));
    }
    // -1 marks that an empty list has nothing chosen.
    storedIndex_ = list.count() > 0 ? 0 : -1;
}

// Decrypting hides everything under the password boxes: "Ok" moves up under the last box shown,
// with the spacing it has under the passes, and the dialog loses the empty space.
void CWindowPasswordEncDec::fitToShownControls() {
    QWidget* ok = item(ids::kOkButton);
    QWidget* passes = item(ids::kPassesGroup);
    QWidget* last = item(confirmationVisible_ ? ids::kConfirmBox : ids::kPasswordBox);
    // Without any of these controls, or before the "Ok" geometry was recorded, the layout is left
    // as it is.
    if (ok == nullptr || passes == nullptr || last == nullptr || templateOk_.isEmpty()) return;
    if (mode_ == kEncryption) {
        // Encryption shows every control, so the template's place and size are used unchanged.
        ok->setGeometry(templateOk_);
        setFixedSize(templateSize_);
        return;
    }
    // Gaps are measured on the template: passes bottom 120 and "Ok" top 130 give gapAbove 9, since
    // bottom() is the last pixel row; height 200 with "Ok" bottom 150 gives gapBelow 49.
    const int gapAbove = templateOk_.top() - (passes->geometry().bottom() + 1);
    const int gapBelow = templateSize_.height() - (templateOk_.bottom() + 1);
    // "Ok" keeps its left edge and size and sits gapAbove under the last password box shown; the
    // height then ends gapBelow under it.
    ok->move(templateOk_.left(), last->geometry().bottom() + 1 + gapAbove);
    setFixedSize(templateSize_.width(), ok->geometry().bottom() + 1 + gapBelow);
}

void CWindowPasswordEncDec::showFormat(bool modern) {
    // The modern format has neither passes nor a check value: both are shown, disabled, and say why.
    const QString passesTip = modern ? QString::fromLatin1(kModernHasNoPasses) : QString();
    for (int id : {ids::kPassesSpin, ids::kPassesBox, ids::kPassesLabel, ids::kPassesGroup}) {
        // Only the modern format disables here; otherwise the passes controls keep the enabling
        // initialise gave them.
        if (modern) ui::enableControl(this, id, false);
        if (QWidget* w = item(id)) w->setToolTip(passesTip);
    }
    const QString checkTip = QString::fromLatin1(modern ? kModernHasNoCheckValue : ui::kPasswordCheckOffReason);
    for (int id : {ids::kPasswordCheckCheck, ids::kPasswordCheckNote})
        if (QWidget* w = item(id)) w->setToolTip(checkTip);
    // The note's text follows the format as well as the tooltips.
    ui::writeText(this, ids::kPasswordCheckNote, modern ? kModernCheckNote : ui::kPasswordCheckOffNote);
}

void CWindowPasswordEncDec::onCommand(int id, int notification) {
    if (writing_) return;  // the program's own writes are not the user's choices
    if (id == ids::kFromStoredRadio && notification == ui::kNotifyClicked) onSelectFromStored();
    if (id == ids::kManualRadio && notification == ui::kNotifyClicked) onEnterManually();
    if (id == ids::kStoredCombo && notification == ui::kNotifySelChange) onStoredSelectionChange();
    if (id == ids::kOkButton && notification == ui::kNotifyClicked) onOk();
}

void CWindowPasswordEncDec::onSelectFromStored() {
    // Reads first so the radio's new state and the combo's current index are in the fields.
    readControls();
    // A locked list is not an empty one: it says so and offers to unlock it.
    if (settings_.storedPasswords.storeLocked) {
        // Whatever unlocking gives, the combo is refilled from the list as it now stands.
        const bool unlocked = offerStoreUnlock(this, settings_);
        writing_ = true;
        fillStoredCombo();
        writing_ = false;
        if (!unlocked) {
            // A list left locked falls back to manual entry and checks the manual radio again.
            sourceChoice_ = 1;
            writeControls();
            return;
        }
    }
    if (settings_.storedPasswords.count() == 0) {
        ShowPlainMessage(this, "Your stored password list is empty!");
        sourceChoice_ = 1;
        writeControls();
        return;
    }
    // The source is saved to the settings only when it takes effect, so an empty or locked list
    // never saves "stored".
    settings_.passwordSource = sourceChoice_;
    // The combo's -1 (nothing chosen) becomes the first entry.
    if (storedIndex_ < 0) storedIndex_ = 0;
    secureWipe(password_);
    secureWipe(confirmation_);
    password_ = entryPassword(storedIndex_);
    confirmation_ = password_;
    applySourceChoice();
    writeControls();
}

void CWindowPasswordEncDec::onEnterManually() {
    readControls();
    settings_.passwordSource = sourceChoice_;
    // Switching to manual empties both boxes, so a stored password is not left in them to edit.
    secureWipe(password_);
    secureWipe(confirmation_);
    applySourceChoice();
    writeControls();
    if (QWidget* box = item(ids::kPasswordBox)) box->setFocus();
}

void CWindowPasswordEncDec::onStoredSelectionChange() {
    readControls();
    // A -1 from an emptied combo or an index past the list changes nothing.
    if (storedIndex_ < 0 || storedIndex_ >= settings_.storedPasswords.count()) return;
    secureWipe(password_);
    secureWipe(confirmation_);
    password_ = entryPassword(storedIndex_);
    confirmation_ = password_;
    writeControls();
}

void CWindowPasswordEncDec::onOk() {
    readControls();
    // A typed 25 is written back as 10 when the range is 1..10.
    ui::writeInt(this, ids::kPassesBox, passes_);  // the box shows the number that is used
    const bool encryption = mode_ == kEncryption;
    auto refuse = [this](const char* text, int focusId) {
        ShowOwnedMessage(this, "Warning", "", text, kIconExclamation);
        if (QWidget* box = item(focusId)) box->setFocus();
    };
    // An empty password and an all-blank one get different messages when encrypting; decrypting
    // asks for the password in both cases.
    if (password_.empty()) {
        refuse(encryption ? "Please enter the password for encryption." : "Please enter the password for decryption.",
               ids::kPasswordBox);
        return;
    }
    WipedString trimmed(trimBlanks(password_));
    if (trimmed.get().empty()) {
        refuse(encryption ? "You can't use only spaces as a password. Please enter another one."
                          : "Please enter the password for decryption!",
               ids::kPasswordBox);
        return;
    }
    // The confirmation is trimmed too, so " ab" and "ab  " both become "ab" and match.
    WipedString confirmation(trimBlanks(confirmation_));
    if (encryption && trimmed.get() != confirmation.get()) {
        refuse("Password confirmation doesn't match 'Password for encryption'! Please try again.", ids::kConfirmBox);
        return;
    }
    // Decryption compares the two only when confirmation was asked for.
    if (!encryption && confirmFlag_ && trimmed.get() != confirmation.get()) {
        refuse("Password confirmation doesn't match 'Password for decryption'! Please try again.", ids::kConfirmBox);
        return;
    }
    secureWipe(result_);
    // The earlier result is wiped before the trimmed password replaces it.
    result_ = std::move(trimmed.get());
    // accept goes through the overridden done, which releases the open flag and empties the boxes
    // but keeps result_.
    accept();
}

}  // namespace svk
