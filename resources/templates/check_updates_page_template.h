/*
 * Control ids that the update-check page template and the code handling that page share.
 */
#pragma once
// Dialog 134: the update-check page.
#include "resources/dialog_template.h"

namespace svk::ui {

namespace check_updates_page {
inline constexpr int kDialogId = 134;
inline constexpr int kStatusBox = 1171;
inline constexpr int kProgressBar = 1172;
inline constexpr int kCancelButton = 1173;
inline constexpr int kCheckButton = 1170;
// Ids 1 and 2 are the Windows IDOK and IDCANCEL values that Enter and Escape send to a dialog.
inline constexpr int kHiddenOkButton = 1;
inline constexpr int kHiddenCancelButton = 2;
}  // namespace check_updates_page

}  // namespace svk::ui
