/*
 * Runs the Password Generator page. GeneratorOptions handles the length box and the group checks,
 * while this class holds the password box's text in password_, generates into it and copies it to
 * the clipboard. The constructor loads the options from AppSettings, writes them and the still
 * empty password to the controls, and reads them back. Reading the controls, generating and
 * destruction each wipe the previous password first.
 */
#include "pages/password_generator_page.h"

#include "cipher/secure_wipe.h"
#include "dialogs/owned_messages.h"
#include "platform/message_seam.h"
#include "resources/templates/password_generator_page_template.h"
#include "store/app_settings.h"
#include "ui/text_codec.h"

namespace svk {

namespace ids = ui::password_generator_page;

CWindowPasswordGenerator::CWindowPasswordGenerator(QWidget* parent, AppSettings& settings, PageClipboard* clipboard,
                                                   PlainMessage plainMessage)
    : CPageWindow(parent, ids::kDialogId, QSize(kMinimumWidth, kMinimumHeight)),
      settings_(settings),
      options_(this, {ids::kLengthBox, ids::kLengthSpin, ids::kLettersCheck, ids::kCapitalsCheck, ids::kDigitsCheck,
                      kGeneratorPageMaxLength}),
      clipboard_(clipboard),
      plainMessage_(std::move(plainMessage)) {
    // With no clipboard given, the page owns a SystemClipboard and points clipboard_ at it, so
    // copy() never works through a null pointer.
    if (clipboard_ == nullptr) {
        ownClipboard_ = std::make_unique<SystemClipboard>();
        clipboard_ = ownClipboard_.get();
    }
    if (!plainMessage_) plainMessage_ = ShowPlainMessage;
    // Initialisation.
    options_.load(settings_);
    writeControls();
    readControls();
}

CWindowPasswordGenerator::~CWindowPasswordGenerator() { secureWipe(password_); }

void CWindowPasswordGenerator::readControls() {
    options_.readControls();
    secureWipe(password_);
    password_ = ui::readText(this, ids::kPasswordBox);
}

void CWindowPasswordGenerator::writeControls() {
    options_.writeControls();
    ui::writeText(this, ids::kPasswordBox, password_);
}

void CWindowPasswordGenerator::onCommand(int id, int notification) {
    if (id == ids::kLengthBox && notification == ui::kNotifyKillFocus) return options_.leaveLengthBox();
    if (notification != ui::kNotifyClicked) return;
    if (options_.isGroupCheck(id)) return options_.groupClicked(settings_);
    if (id == ids::kGenerateButton) generate();
    if (id == ids::kCopyButton) copy();
    // Copying follows only a successful generate, so a failed one never puts the box's old text on
    // the clipboard.
    if (id == ids::kGenerateAndCopyButton && generate()) copy();
}

bool CWindowPasswordGenerator::generate() {
    readControls();
    if (!options_.groups.any()) {
        ShowOwnedMessage(this, "Warning", "", kNoGroupChosen, kIconExclamation);
        return false;
    }
    options_.holdLength();
    std::optional<std::string> generated = GeneratePassword(options_.length, options_.groups);
    // An empty result is reported as having no random source for the password, and the box keeps
    // its previous text.
    if (!generated) {
        ShowOwnedMessage(this, "Error", "", kNoRandomSourceForPassword, kIconExclamation);
        return false;
    }
    secureWipe(password_);
    password_ = std::move(*generated);
    writeControls();
    return true;
}

void CWindowPasswordGenerator::copy() {
    // Reading first makes the copy take what the box shows, including a password the user typed or
    // edited there.
    readControls();
    if (password_.empty()) return;  // nothing generated or typed yet
    copyToClipboard(*clipboard_, ui::toQString(password_), /*secret=*/true, this, plainMessage_);
}

}  // namespace svk
