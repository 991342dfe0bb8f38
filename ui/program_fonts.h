#pragma once
// The fonts the program shows, asked for by family from the font packages it depends on
// (fonts-dejavu-core and fonts-dejavu-extra). Never a generic name such as "Sans Serif" or
// "Monospace", nor a Windows name: those resolve to whatever a desktop happens to have installed
// (Noto Sans, Nimbus Mono PS, ...), whose other widths and heights no longer fit the rectangles the
// layouts give their texts. The names of the dialog templates ("MS Sans Serif" 8, "Courier New")
// still say which metrics a text was laid out for; dialogFont() (ui/dialog_builder.h) maps them to
// the families here.
#include <QFont>

namespace svk::ui {

// The proportional family of menus, message boxes and help.
inline constexpr char kSansFamily[] = "DejaVu Sans";
// The proportional family of the pages and dialogs: at 11 pixels its average character is 6 pixels
// wide, the width the layouts were drawn for.
inline constexpr char kCondensedFamily[] = "DejaVu Sans Condensed";
// The fixed-pitch family.
inline constexpr char kMonospaceFamily[] = "DejaVu Sans Mono";

// A font of one of the families above at a size in pixels (pixels, as the layouts are in pixels).
QFont programFont(const char* family, int pixelSize);

// The default font of every widget: DejaVu Sans at 12 pixels, the usual 9-point default at 96 dpi.
QFont applicationFont();

// Makes applicationFont() the default of every widget class, in place of the desktop's font.
// Call once, after the QApplication exists.
void useProgramFonts();

}  // namespace svk::ui
