#pragma once
// The program's name as the user sees it, and the names derived from it.

#include "update/product_version.h"

namespace svk {

// Main window title, caption of confirmations, tray tooltip and tray menu title.
inline constexpr const auto& kProductDisplayName = kProductName;
// The display name without blanks: the window class (on X11 the WM_CLASS) of the main window.
inline constexpr char kWindowClassName[] = "Silvervaultkeeperstudio";
// The compiled help file beside the executable.
inline constexpr char kHelpFileName[] = "Silvervaultkeeperstudio.chm";

}  // namespace svk
