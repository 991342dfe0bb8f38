#include "ui/program_fonts.h"

#include <QApplication>
#include <QString>
#include <algorithm>
#include <string_view>

namespace svk::ui {

QFont programFont(const char* family, int pixelSize) {
    QFont font(QString::fromLatin1(family));
    // Only for a machine without the family: the nearest kind rather than any font.
    font.setStyleHint(std::string_view(family) == kMonospaceFamily ? QFont::Monospace : QFont::SansSerif);
    font.setPixelSize(std::max(1, pixelSize));
    font.setWeight(QFont::Normal);
    // Slight hinting whatever the desktop's setting: full hinting rounds every glyph's advance and
    // makes texts wider than the places measured for them.
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

QFont applicationFont() { return programFont(kSansFamily, 12); }

void useProgramFonts() {
    // Without a class name this also drops the fonts the desktop's theme gave single classes
    // (menus, tool tips, message boxes), so every widget starts from the same font.
    QApplication::setFont(applicationFont());
}

}  // namespace svk::ui
