#pragma once
// Dialog 135: the Help page, an empty page that the help viewer fills.
#include "resources/dialog_template.h"

namespace svk::ui {

namespace help_page {
inline constexpr int kDialogId = 135;
}  // namespace help_page

}  // namespace svk::ui
