/*
 * Appends the Encryption page to the template list. Text-mode controls and File-mode controls
 * share coordinates: the input box and the source path box both start at 4, 39, and the result box
 * and the target path box both start at 4, 153. The File-mode set is flagged hidden. A row of
 * read-only, disabled number boxes shows the input length and the room left. The result box is
 * read-only but not disabled, unlike its twin on the Decryption page. Both encrypt buttons start
 * disabled.
 */
#include "resources/templates/encryption_page_template.h"

#include <vector>

namespace svk::ui {

namespace templates {

void add_encryption_page_template(std::vector<DialogTemplate>& out) {
    using enum ControlKind;
    namespace ids = encryption_page;
    // The counter row fits in the 365-unit page: the "characters" label starts at 326 and is 35
    // wide, so it ends at 361, the right edge of the text boxes. The length boxes sit 2 units
    // higher than their labels so that the text lines up.
    out.push_back(DialogTemplate{
        ids::kDialogId, "", 365, 291, "MS Shell Dlg", 8,
        {
            {ids::kTextRadio, RadioButton, "Text", 132, 8, 31, 8, kFlagGroup | kFlagTabStop},
            {ids::kFileRadio, RadioButton, "File", 215, 8, 27, 8, kFlagNone},
            {ids::kInputTextLabel, Static, "Text you want to encrypt", 5, 28, 82, 8},
            {ids::kSourceFileLabel, Static, "File you want to encrypt ", 5, 28, 82, 8, kFlagHidden},
            {ids::kInputLengthLabel, Static, "Input text length", 126, 28, 58, 8},
            {ids::kInputLengthBox, NumberEdit, "", 186, 26, 33, 12, kFlagReadOnly | kFlagDisabled},
            {ids::kAvailableLabel, Static, "available for input", 224, 28, 64, 8},
            {ids::kAvailableBox, NumberEdit, "", 289, 26, 33, 12, kFlagReadOnly | kFlagDisabled},
            {ids::kCharactersLabel, Static, "characters", 326, 28, 35, 8},
            {ids::kInputTextBox, MultiLineEdit, "", 4, 39, 357, 99,
             kFlagWantReturn | kFlagVScroll | kFlagTabStop},
            {ids::kSourcePathBox, Edit, "", 4, 39, 291, 12, kFlagHidden | kFlagDisabled | kFlagTabStop},
            {ids::kSourceBrowseButton, PushButton, "Browse", 301, 39, 60, 12, kFlagHidden | kFlagTabStop},
            {ids::kResultTextLabel, Static, "Encrypted text", 6, 143, 67, 8},
            {ids::kTargetFileLabel, Static, "Save encrypted file to ...", 6, 143, 82, 8, kFlagHidden},
            {ids::kResultTextBox, MultiLineEdit, "", 4, 153, 357, 99,
             kFlagReadOnly | kFlagVScroll | kFlagTabStop},
            {ids::kTargetPathBox, Edit, "", 4, 153, 291, 12, kFlagHidden | kFlagDisabled | kFlagTabStop},
            {ids::kTargetBrowseButton, PushButton, "Browse", 301, 153, 60, 12, kFlagHidden | kFlagTabStop},
            {ids::kJobNote, Static,
             "'Encrypt' button will be disabled until the process of encryption/decryption is "
             "finished or canceled.",
             6, 257, 340, 8, kFlagHidden},
            {ids::kClearFieldsButton, PushButton, "Clear fields", 5, 267, 60, 14, kFlagTabStop},
            {ids::kCopyButton, PushButton, "Copy", 70, 267, 60, 14, kFlagTabStop},
            {ids::kEncryptAndCopyButton, PushButton, "Encrypt and Copy", 135, 267, 100, 14,
             kFlagDisabled | kFlagTabStop},
            {ids::kEncryptButton, DefPushButton, "Encrypt", 240, 267, 100, 14,
             kFlagDisabled | kFlagTabStop},
        }});
}

}  // namespace templates

}  // namespace svk::ui
