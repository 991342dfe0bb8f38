/*
 * Shows a modal dialog that generates one password. It starts from the generator options stored in
 * AppSettings and holds the length to the range the spin button also enforces. Group choices are
 * written back to the settings as each box is clicked. On Ok it also stores the length, generates
 * the password into password_ and accepts. With no group chosen it warns and stays open, and the
 * destructor wipes the password.
 */
#include "pages/password_generate_dialog.h"

#include "cipher/secure_wipe.h"
#include "dialogs/owned_messages.h"
#include "platform/message_seam.h"
#include "resources/dialog_templates.h"
#include "resources/templates/password_generate_template.h"
#include "store/app_settings.h"
#include "ui/up_down_control.h"

namespace svk {

namespace ids = ui::password_generate;

CPassGenerate::CPassGenerate(AppSettings& settings, QWidget* owner) : ui::CDialogBox(owner), settings_(settings) {
    buildFromTemplate(*ui::findDialogTemplate(ids::kDialogId));
    length_ = clampGeneratorLength(settings_.generatorLength, kGeneratorDialogMaxLength);
    groups_ = {settings_.generatorLetters, settings_.generatorCapitals, settings_.generatorDigits};
    // The spin button gets the same upper bound the length was just clamped to, so its arrows
    // cannot leave the range.
    if (auto* spin = ui::control<ui::CUpDownControl>(this, ids::kLengthSpin)) spin->setRange(1, kGeneratorDialogMaxLength);
    writeControls();
}

CPassGenerate::~CPassGenerate() { secureWipe(password_); }

void CPassGenerate::readControls() {
    length_ = ui::readInt(this, ids::kLengthBox);
    groups_ = {ui::readChecked(this, ids::kLettersCheck), ui::readChecked(this, ids::kCapitalsCheck),
               ui::readChecked(this, ids::kDigitsCheck)};
}

void CPassGenerate::writeControls() {
    ui::writeInt(this, ids::kLengthBox, length_);
    ui::writeChecked(this, ids::kLettersCheck, groups_.letters);
    ui::writeChecked(this, ids::kCapitalsCheck, groups_.capitals);
    ui::writeChecked(this, ids::kDigitsCheck, groups_.digits);
}

void CPassGenerate::onCommand(int id, int notification) {
    // Leaving the length box is the only notification handled that is not a click; every other one
    // is ignored.
    if (id == ids::kLengthBox && notification == ui::kNotifyKillFocus) return leaveLengthBox();
    if (notification != ui::kNotifyClicked) return;
    switch (id) {
    case ids::kLettersCheck:
    case ids::kCapitalsCheck:
    case ids::kDigitsCheck: groupClicked(); break;
    case ids::kOkButton: generate(); break;
    case ids::kCancelButton: reject(); break;
    default: break;
    }
}

void CPassGenerate::leaveLengthBox() {
    readControls();
    const int kept = clampGeneratorLength(length_, kGeneratorDialogMaxLength);
    // The controls are rewritten only when clamping changed the value, so a valid typed length is
    // left exactly as typed.
    if (kept == length_) return;
    length_ = kept;
    writeControls();
}

void CPassGenerate::groupClicked() {
    readControls();
    // Group choices reach the settings at once, so they persist even if the dialog is then
    // cancelled; the length is stored only on Ok.
    settings_.generatorLetters = groups_.letters;
    settings_.generatorCapitals = groups_.capitals;
    settings_.generatorDigits = groups_.digits;
}

void CPassGenerate::generate() {
    readControls();
    // With no group on, the dialog stays open after the warning and nothing is stored in the
    // settings.
    if (!groups_.any()) {
        ShowOwnedMessage(this, "Warning", "", kNoGroupChosen, kIconExclamation);
        return;
    }
    // A length typed but not yet left is held to the range as leaving the box would.
    length_ = clampGeneratorLength(length_, kGeneratorDialogMaxLength);
    settings_.generatorLength = length_;
    settings_.generatorLetters = groups_.letters;
    settings_.generatorCapitals = groups_.capitals;
    settings_.generatorDigits = groups_.digits;
    secureWipe(password_);
    password_ = GeneratePassword(length_, groups_);
    accept();
}

}  // namespace svk
