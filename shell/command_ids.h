#pragma once
// Command ids of the main window: toolbar buttons, tray menu rows, close requests.

namespace svk {

// Toolbar (id 152).
inline constexpr int kToolbarId = 152;
inline constexpr int kCmdTools = 2000;
inline constexpr int kCmdHelp = 2001;
inline constexpr int kCmdGap = 2002;  // the two disabled gaps
inline constexpr int kCmdLock = 2003;
inline constexpr int kCmdSave = 2005;
inline constexpr int kCmdExit = 2006;

// Tray menu (menu 20).
inline constexpr int kCmdTrayOpen = 306;
inline constexpr int kCmdTrayLock = 64;
inline constexpr int kCmdTrayAbout = 300;
inline constexpr int kCmdTrayHelp = 301;
inline constexpr int kCmdTrayCheckVersion = 80;
inline constexpr int kCmdTrayExit = 303;

// Close requests that reach the main window as commands; ignored.
inline constexpr int kCmdCancel = 2;
inline constexpr int kCmdClose = 304;

// Other child ids of the main window.
inline constexpr int kTrayIconId = 150;
inline constexpr int kSplitterBarId = 153;

}  // namespace svk
