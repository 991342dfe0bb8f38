#pragma once
// The program's name as the user sees it: main window title, caption of confirmations and
// success messages (which the engine reports too), tray tooltip. Change it here only.

namespace svk {

inline constexpr char kProductName[] = "Silvervaultkeeperstudio";

}  // namespace svk
