/*
 * Lets the user pick a length and character groups, then generates a password that the caller
 * reads after the dialog is accepted. The constructor builds the controls from the template, loads
 * the previous choices from the settings into options_ and shows them. OK reads the controls back,
 * requires at least one group, saves the choices to the settings and only then asks
 * GeneratePassword for the text. The result is kept in password_ and wiped when replaced and on
 * destruction.
 */
#include "dialogs/password_generate_dialog.h"

#include "cipher/secure_wipe.h"
#include "dialogs/owned_messages.h"
#include "platform/message_seam.h"
#include "resources/dialog_templates.h"
#include "resources/templates/password_generate_template.h"
#include "store/app_settings.h"

namespace svk {

namespace ids = ui::password_generate;

CPassGenerate::CPassGenerate(AppSettings& settings, QWidget* owner)
    : ui::CDialogBox(owner),
      settings_(settings),
      options_(this, {ids::kLengthBox, ids::kLengthSpin, ids::kLettersCheck, ids::kCapitalsCheck, ids::kDigitsCheck,
                      kGeneratorDialogMaxLength}) {
    buildFromTemplate(*ui::findDialogTemplate(ids::kDialogId));
    options_.load(settings_);
    writeControls();
}

CPassGenerate::~CPassGenerate() { secureWipe(password_); }

void CPassGenerate::onCommand(int id, int notification) {
    // Leaving the length box arrives as a kill-focus notification, not a click, so it is handled
    // before the click filter below.
    if (id == ids::kLengthBox && notification == ui::kNotifyKillFocus) return options_.leaveLengthBox();
    if (notification != ui::kNotifyClicked) return;
    if (options_.isGroupCheck(id)) return options_.groupClicked(settings_);
    if (id == ids::kOkButton) generate();
    if (id == ids::kCancelButton) reject();
}

void CPassGenerate::generate() {
    readControls();
    if (!options_.groups.any()) {
        ShowOwnedMessage(this, "Warning", "", kNoGroupChosen, kIconExclamation);
        return;
    }
    // A length typed but not yet left is held to the range as leaving the box would.
    options_.holdLength();
    const int length = options_.length;
    settings_.generatorLength = length;
    settings_.generatorLetters = options_.groups.letters;
    settings_.generatorCapitals = options_.groups.capitals;
    settings_.generatorDigits = options_.groups.digits;
    std::optional<std::string> generated = GeneratePassword(length, options_.groups);
    // An empty result means no random source was available; the choices are already saved to the
    // settings by then.
    if (!generated) {
        ShowOwnedMessage(this, "Error", "", kNoRandomSourceForPassword, kIconExclamation);
        return;
    }
    secureWipe(password_);
    password_ = std::move(*generated);
    accept();
}

}  // namespace svk
