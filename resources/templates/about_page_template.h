#pragma once
// Dialog 130: the About page (name and version; the page paints the logo itself).
#include "resources/dialog_template.h"

namespace svk::ui {

namespace about_page {
inline constexpr int kDialogId = 130;
inline constexpr int kNameVersionBox = 550;
}  // namespace about_page

}  // namespace svk::ui
