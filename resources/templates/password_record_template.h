#pragma once
// Dialog 142: "Add/Modify Password", one stored-password entry. Its password boxes show their
// text unmasked, so they are plain edit boxes.
#include "resources/dialog_template.h"

namespace svk::ui {

namespace password_record {
inline constexpr int kDialogId = 142;
inline constexpr int kLoginBox = 1061;
inline constexpr int kSamePasswordRadio = 1168;
inline constexpr int kDifferentPasswordsRadio = 1169;
inline constexpr int kEncryptionPasswordBox = 1057;
inline constexpr int kGenerateEncryptionButton = 7;
inline constexpr int kDefaultForEncryptionCheck = 1063;
inline constexpr int kDecryptionPasswordLabel = 1167;
inline constexpr int kDecryptionPasswordBox = 1060;
inline constexpr int kGenerateDecryptionButton = 8;
inline constexpr int kDefaultForDecryptionCheck = 1065;
inline constexpr int kUrlBox = 1058;
inline constexpr int kGoButton = 748;
inline constexpr int kOkButton = 1;
inline constexpr int kCancelButton = 2;
}  // namespace password_record

}  // namespace svk::ui
