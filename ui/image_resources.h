#pragma once
// Icons and bitmaps looked up by their resource numbers (images in resources/images/, compiled in
// through images.qrc). Transparent parts are real alpha: the key colours of the pictures (pure blue
// for the toolbar and the logo, black for the menu pictures) are already cut out.
#include <QIcon>
#include <QPixmap>

namespace svk::ui {

// Icons.
inline constexpr int kIconTrayPadlock = 68;          // grey padlock, 16 px
inline constexpr int kIconApplication = 200;         // padlock, 16, 32, 48 and 64 px
inline constexpr int kIconExclamationMark = 201;     // red exclamation mark
inline constexpr int kIconQuestionMark = 202;        // red question mark
inline constexpr int kIconTrayPadlockLowColour = 203;  // the grey padlock in 16 colours

// Toolbar bitmaps, 40 x 32.
inline constexpr int kBitmapToolbarHelp = 24;    // orange question mark
inline constexpr int kBitmapToolbarExit = 25;    // the word EXIT in red
inline constexpr int kBitmapToolbarSave = 26;    // yellow diskette
inline constexpr int kBitmapToolbarEmpty = 31;   // nothing (a gap)
inline constexpr int kBitmapToolbarLock = 93;    // orange padlock
inline constexpr int kBitmapToolbarTools = 95;   // green pencil

// Tray menu pictures, 20 x 20.
inline constexpr int kBitmapMenuAbout = 86;
inline constexpr int kBitmapMenuExit = 87;
inline constexpr int kBitmapMenuHelp = 88;
inline constexpr int kBitmapMenuOpen = 89;
inline constexpr int kBitmapMenuLock = 91;
inline constexpr int kBitmapMenuCheckVersion = 92;

// The About page's logo, 355 x 140.
inline constexpr int kBitmapLogo = 96;

// Null icon / null pixmap for a number without picture.
QIcon iconById(int id);
QPixmap bitmapById(int id);

}  // namespace svk::ui
