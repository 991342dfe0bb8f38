#include "ui/program_fonts.h"

#include <QApplication>
#include <QString>
#include <algorithm>
#include <cmath>
#include <string_view>

namespace svk::ui {
namespace {

bool isFixedPitchName(const std::string& name) {
    for (const char* fixed : {"Courier", "Fixedsys", "Terminal", "Consolas", "Lucida Console"})
        if (name.find(fixed) != std::string::npos) return true;
    return false;
}

}  // namespace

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

QFont dialogFont(const std::string& fontName, int pointSize) {
    // The layouts were drawn for a proportional font whose average character is 6 pixels wide at
    // 8 points; DejaVu Sans Condensed at the same pixel height has about that width, so texts fit
    // the rectangles they were given.
    const int points = pointSize > 0 ? pointSize : 8;
    const int pixels = static_cast<int>(std::lround(points * 96.0 / 72.0));
    return programFont(isFixedPitchName(fontName) ? kMonospaceFamily : kCondensedFamily, pixels);
}

QFont applicationFont() { return programFont(kSansFamily, 12); }

void useProgramFonts() {
    // Without a class name this also drops the fonts the desktop's theme gave single classes
    // (menus, tool tips, message boxes), so every widget starts from the same font.
    QApplication::setFont(applicationFont());
}

}  // namespace svk::ui
