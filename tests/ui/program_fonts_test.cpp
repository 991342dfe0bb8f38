// The program's fonts come from their DejaVu families, whatever the desktop's defaults are. The
// suite runs again under tests/support/fonts/other-defaults.conf.in, where every generic or unknown
// name resolves to a serif face and full hinting is the default: a font asked for any other way
// shows there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMenu>
#include <QToolTip>
#include <QTreeWidget>

#include "ui/dialog_builder.h"
#include "ui/program_fonts.h"

namespace svk::ui {
namespace {

TEST(ProgramFonts, TemplateFontNamesResolveToTheirDejaVuFamily) {
    struct Case {
        const char* name;
        int points;
        const char* family;
        bool fixedPitch;
        int pixels;
    } const cases[] = {
        {"MS Sans Serif", 8, "DejaVu Sans Condensed", false, 11},
        {"MS Shell Dlg", 8, "DejaVu Sans Condensed", false, 11},
        {"Tahoma", 8, "DejaVu Sans Condensed", false, 11},
        {"Courier New", 10, "DejaVu Sans Mono", true, 13},
        {"Lucida Console", 8, "DejaVu Sans Mono", true, 11},
        {"", 0, "DejaVu Sans Condensed", false, 11},  // no font in the template: 8 points
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QFontInfo info(dialogFont(c.name, c.points));
        EXPECT_EQ(info.family().toStdString(), c.family);
        EXPECT_EQ(info.fixedPitch(), c.fixedPitch);
        EXPECT_EQ(info.pixelSize(), c.pixels);
        EXPECT_FALSE(info.italic());
    }
}

// The application's font replaces the desktop's for every class, menus and lists included.
TEST(ProgramFonts, EveryWidgetStartsFromDejaVuSans) {
    EXPECT_EQ(QFontInfo(QApplication::font()).family().toStdString(), kSansFamily);
    EXPECT_EQ(QFontInfo(QApplication::font()).pixelSize(), 12);
    QMenu menu;
    QTreeWidget tree;
    for (QWidget* widget : {static_cast<QWidget*>(&menu), static_cast<QWidget*>(&tree)}) {
        widget->ensurePolished();
        EXPECT_EQ(QFontInfo(widget->font()).family().toStdString(), kSansFamily)
            << widget->metaObject()->className();
    }
    EXPECT_EQ(QFontInfo(QToolTip::font()).family().toStdString(), kSansFamily);
}

// A desktop that hints fully would round every glyph's advance: texts would grow wider than the
// places measured for them. The program's fonts keep the advances of the unhinted outlines.
TEST(ProgramFonts, TextWidthsDoNotDependOnTheDesktopsHinting) {
    const QString sample = QStringLiteral("Encrypt the selected file with the password below");
    for (const QFont& font : {dialogFont("MS Sans Serif", 8), dialogFont("Courier New", 10), applicationFont()}) {
        SCOPED_TRACE(font.family().toStdString());
        QFont unhinted = font;
        unhinted.setHintingPreference(QFont::PreferNoHinting);
        EXPECT_EQ(QFontMetrics(font).horizontalAdvance(sample), QFontMetrics(unhinted).horizontalAdvance(sample));
    }
}

}  // namespace
}  // namespace svk::ui
