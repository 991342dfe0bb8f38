/*
 * Appends the "Add/Modify Password" dialog to the template list. From top to bottom it holds a
 * login box, two radio buttons (same password or different passwords), an encryption password row
 * and a decryption password row (each with a Generate button and a "use as default" check box),
 * then a URL row with "Go", then OK and Cancel.
 */
#include "resources/templates/password_record_template.h"

#include <vector>

namespace svk::ui {

namespace templates {

void add_password_record_template(std::vector<DialogTemplate>& out) {
    using enum ControlKind;
    namespace ids = password_record;
    // The decryption password label is the only label with an id of its own, so code can address
    // it, for example alongside its box. The Generate buttons end at 315 (260 + 55), inside the
    // 325-unit width. OK is the default button, so Enter reports id 1.
    out.push_back(DialogTemplate{
        ids::kDialogId, "Add/Modify Password", 325, 173, "MS Sans Serif", 8,
        {
            {kNoId, Static, "User name/login", 10, 10, 82, 8},
            {ids::kLoginBox, Edit, "", 95, 8, 220, 12, kFlagTabStop},
            {ids::kSamePasswordRadio, RadioButton, "Use the same password for encryption and decryption",
             10, 28, 220, 10, kFlagGroup | kFlagTabStop},
            {ids::kDifferentPasswordsRadio, RadioButton, "Use different passwords", 10, 40, 220, 10},
            {kNoId, Static, "Password for encryption", 10, 58, 82, 8},
            {ids::kEncryptionPasswordBox, Edit, "", 95, 56, 160, 12, kFlagTabStop},
            {ids::kGenerateEncryptionButton, PushButton, "Generate", 260, 56, 55, 12, kFlagTabStop},
            {ids::kDefaultForEncryptionCheck, CheckBox, "Use as default password for encryption", 95,
             72, 200, 10, kFlagTabStop},
            {ids::kDecryptionPasswordLabel, Static, "Password for decryption", 10, 90, 82, 8},
            {ids::kDecryptionPasswordBox, Edit, "", 95, 88, 160, 12, kFlagTabStop},
            {ids::kGenerateDecryptionButton, PushButton, "Generate", 260, 88, 55, 12, kFlagTabStop},
            {ids::kDefaultForDecryptionCheck, CheckBox, "Use as default password for decryption", 95,
             104, 200, 10, kFlagTabStop},
            {kNoId, Static, "Url", 10, 124, 82, 8},
            {ids::kUrlBox, Edit, "", 95, 122, 160, 12, kFlagTabStop},
            {ids::kGoButton, PushButton, "Go", 260, 122, 55, 12, kFlagTabStop},
            {ids::kOkButton, DefPushButton, "OK", 200, 151, 55, 14, kFlagTabStop},
            {ids::kCancelButton, PushButton, "Cancel", 260, 151, 55, 14, kFlagTabStop},
        }});
}

}  // namespace templates

}  // namespace svk::ui
