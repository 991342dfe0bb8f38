/*
 * Keeps the generator's length and its three character-group flags in step with controls that a
 * host window owns and names by id. load takes the values from the settings; readControls and
 * writeControls copy them from and to the controls. The length is held to 1..maxLength when the
 * length box is left or before generating, while group clicks go straight to the settings.
 */
#include "dialogs/generator_options.h"

#include "dialogs/owned_messages.h"
#include "platform/message_seam.h"
#include "store/app_settings.h"
#include "ui/dialog_builder.h"
#include "ui/up_down_control.h"

namespace svk {

GeneratorOptions::GeneratorOptions(QWidget* host, GeneratorOptionControls controls)
    : host_(host), controls_(controls) {}

void GeneratorOptions::load(const AppSettings& settings) {
    // The spin range is set only when the control is found; the length is clamped either way.
    if (auto* spin = ui::control<ui::CUpDownControl>(host_, controls_.lengthSpin)) spin->setRange(1, controls_.maxLength);
    length = clampGeneratorLength(settings.generatorLength, controls_.maxLength);
    groups = {settings.generatorLetters, settings.generatorCapitals, settings.generatorDigits};
}

void GeneratorOptions::readControls() {
    length = ui::readInt(host_, controls_.lengthBox);
    groups = {ui::readChecked(host_, controls_.lettersCheck), ui::readChecked(host_, controls_.capitalsCheck),
              ui::readChecked(host_, controls_.digitsCheck)};
}

void GeneratorOptions::writeControls() {
    ui::writeInt(host_, controls_.lengthBox, length);
    ui::writeChecked(host_, controls_.lettersCheck, groups.letters);
    ui::writeChecked(host_, controls_.capitalsCheck, groups.capitals);
    ui::writeChecked(host_, controls_.digitsCheck, groups.digits);
}

bool GeneratorOptions::isGroupCheck(int id) const {
    return id == controls_.lettersCheck || id == controls_.capitalsCheck || id == controls_.digitsCheck;
}

void GeneratorOptions::leaveLengthBox() {
    readControls();
    holdLength();
}

void GeneratorOptions::holdLength() {
    const int kept = clampGeneratorLength(length, controls_.maxLength);
    // An unchanged length leaves the controls as typed and shows nothing.
    if (kept == length) return;
    // Taken before length is overwritten. With limit 32, a typed 40 becomes 32, the controls are
    // rewritten and the warning is shown; a length raised to 1 is corrected without a message.
    const bool tooLong = length > controls_.maxLength;
    length = kept;
    writeControls();
    // A length that silently became another would surprise: the maximum is said.
    if (tooLong) ShowOwnedMessage(host_, "Warning", "", lengthLimitText(controls_.maxLength), kIconExclamation);
}

std::string GeneratorOptions::lengthLimitText(int maxLength) {
    return "A password can have at most " + std::to_string(maxLength) + " characters here; the length was set to " +
           std::to_string(maxLength) + ".";
}

void GeneratorOptions::groupClicked(AppSettings& settings) {
    // Every control is read, so the length field also takes the box's current number, not only the
    // groups.
    readControls();
    settings.generatorLetters = groups.letters;
    settings.generatorCapitals = groups.capitals;
    settings.generatorDigits = groups.digits;
}

}  // namespace svk
