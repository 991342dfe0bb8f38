#include "pages/password_generator_page.h"

#include "cipher/secure_wipe.h"
#include "dialogs/owned_messages.h"
#include "platform/message_seam.h"
#include "resources/templates/password_generator_page_template.h"
#include "store/app_settings.h"
#include "ui/clipboard_text.h"
#include "ui/text_codec.h"
#include "ui/up_down_control.h"

namespace svk {

namespace ids = ui::password_generator_page;

CWindowPasswordGenerator::CWindowPasswordGenerator(QWidget* parent, AppSettings& settings)
    : CPageWindow(parent, ids::kDialogId, QSize(kMinimumWidth, kMinimumHeight)), settings_(settings) {
    // Initialisation.
    if (auto* spin = ui::control<ui::CUpDownControl>(this, ids::kLengthSpin)) spin->setRange(1, kGeneratorPageMaxLength);
    length_ = clampGeneratorLength(settings_.generatorLength, kGeneratorPageMaxLength);
    groups_ = {settings_.generatorLetters, settings_.generatorCapitals, settings_.generatorDigits};
    writeControls();
    readControls();
}

CWindowPasswordGenerator::~CWindowPasswordGenerator() { secureWipe(password_); }

void CWindowPasswordGenerator::readControls() {
    length_ = ui::readInt(this, ids::kLengthBox);
    groups_ = {ui::readChecked(this, ids::kLettersCheck), ui::readChecked(this, ids::kCapitalsCheck),
               ui::readChecked(this, ids::kDigitsCheck)};
    secureWipe(password_);
    password_ = ui::readText(this, ids::kPasswordBox);
}

void CWindowPasswordGenerator::writeControls() {
    ui::writeInt(this, ids::kLengthBox, length_);
    ui::writeChecked(this, ids::kLettersCheck, groups_.letters);
    ui::writeChecked(this, ids::kCapitalsCheck, groups_.capitals);
    ui::writeChecked(this, ids::kDigitsCheck, groups_.digits);
    ui::writeText(this, ids::kPasswordBox, password_);
}

void CWindowPasswordGenerator::onCommand(int id, int notification) {
    if (id == ids::kLengthBox && notification == ui::kNotifyKillFocus) return leaveLengthBox();
    if (notification != ui::kNotifyClicked) return;
    switch (id) {
    case ids::kLettersCheck:
    case ids::kCapitalsCheck:
    case ids::kDigitsCheck: groupClicked(); break;
    case ids::kGenerateButton: generate(); break;
    case ids::kCopyButton: copy(); break;
    case ids::kGenerateAndCopyButton:
        if (generate()) copy();
        break;
    default: break;
    }
}

void CWindowPasswordGenerator::leaveLengthBox() {
    readControls();
    const int kept = clampGeneratorLength(length_, kGeneratorPageMaxLength);
    if (kept == length_) return;
    length_ = kept;
    writeControls();
}

void CWindowPasswordGenerator::groupClicked() {
    readControls();
    settings_.generatorLetters = groups_.letters;
    settings_.generatorCapitals = groups_.capitals;
    settings_.generatorDigits = groups_.digits;
}

bool CWindowPasswordGenerator::generate() {
    readControls();
    if (!groups_.any()) {
        ShowOwnedMessage(this, "Warning", "", kNoGroupChosen, kIconExclamation);
        return false;
    }
    length_ = clampGeneratorLength(length_, kGeneratorPageMaxLength);
    secureWipe(password_);
    password_ = GeneratePassword(length_, groups_);
    writeControls();
    return true;
}

void CWindowPasswordGenerator::copy() {
    readControls();
    if (password_.empty()) return;  // nothing generated or typed yet
    ui::putClipboardText(ui::toQString(password_), /*secret=*/true);
}

}  // namespace svk
