/*
 * Appends the Decryption page to the template list. Text mode and File mode overlap: each input
 * control sits at y 39 and each result control at y 153, and the File-mode labels, path boxes and
 * Browse buttons start hidden, so switching mode means changing which set is visible. Both path
 * boxes are also disabled, and the two decrypt buttons start disabled. Unlike the Encryption page,
 * there are no length counters.
 */
#include "resources/templates/decryption_page_template.h"

#include <vector>

namespace svk::ui {

namespace templates {

void add_decryption_page_template(std::vector<DialogTemplate>& out) {
    using enum ControlKind;
    namespace ids = decryption_page;
    // Each control row reads id, kind, text, x, y, width, height, flags. The path boxes are 291
    // wide so that Browse fits at x 301 (301 + 60 = 361, the right edge of the text boxes). The
    // job note sits at y 257, just above the button row at 267, and starts hidden.
    out.push_back(DialogTemplate{
        ids::kDialogId, "", 365, 291, "MS Shell Dlg", 8,
        {
            {ids::kTextRadio, RadioButton, "Text", 132, 8, 31, 8, kFlagGroup | kFlagTabStop},
            {ids::kFileRadio, RadioButton, "File", 215, 8, 27, 8, kFlagNone},
            {ids::kInputTextLabel, Static, "Encrypted text you want to decrypt", 6, 28, 117, 8},
            {ids::kSourceFileLabel, Static, "Encrypted file you want to decrypt", 6, 28, 117, 8,
             kFlagHidden},
            {ids::kInputTextBox, MultiLineEdit, "", 4, 39, 357, 99,
             kFlagWantReturn | kFlagVScroll | kFlagTabStop},
            {ids::kSourcePathBox, Edit, "", 4, 39, 291, 12, kFlagHidden | kFlagDisabled | kFlagTabStop},
            {ids::kSourceBrowseButton, PushButton, "Browse", 301, 39, 60, 12, kFlagHidden | kFlagTabStop},
            {ids::kResultTextLabel, Static, "Decrypted text", 6, 143, 82, 8},
            {ids::kTargetFileLabel, Static, "Save decrypted file to ...", 6, 143, 82, 8, kFlagHidden},
            // Disabled, not only read-only, until something is typed or pasted into the input.
            {ids::kResultTextBox, MultiLineEdit, "", 4, 153, 357, 99,
             kFlagReadOnly | kFlagDisabled | kFlagVScroll | kFlagTabStop},
            {ids::kTargetPathBox, Edit, "", 4, 153, 291, 12, kFlagHidden | kFlagDisabled | kFlagTabStop},
            {ids::kTargetBrowseButton, PushButton, "Browse", 301, 153, 60, 12, kFlagHidden | kFlagTabStop},
            {ids::kJobNote, Static,
             "'Decrypt' button will be disabled until the process of encryption/decryption is "
             "finished or canceled.",
             6, 257, 340, 8, kFlagHidden},
            {ids::kClearFieldsButton, PushButton, "Clear fields", 5, 267, 60, 14, kFlagTabStop},
            {ids::kCopyButton, PushButton, "Copy", 70, 267, 60, 14, kFlagTabStop},
            {ids::kDecryptAndCopyButton, PushButton, "Decrypt and Copy", 135, 267, 100, 14,
             kFlagDisabled | kFlagTabStop},
            {ids::kDecryptButton, DefPushButton, "Decrypt", 240, 267, 100, 14,
             kFlagDisabled | kFlagTabStop},
        }});
}

}  // namespace templates

}  // namespace svk::ui
