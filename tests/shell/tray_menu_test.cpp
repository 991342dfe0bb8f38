// The tray menu: its rows, their sizes and its drawing.
#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>

#include "shell/command_ids.h"
#include "shell/tray_menu.h"
#include "tests/shell/shell_fakes.h"
#include "ui/image_resources.h"

namespace svk {
namespace {

// Each row is checked by position against its title and separator flags, text, command and bitmap;
// a bitmap of 0 means the row has none.
TEST(TrayMenu, RowsTopToBottom) {
    CTrayMenu menu;
    struct Row {
        bool title, separator;
        const char* text;
        int command, bitmap;
    };
    const Row rows[] = {
        {true, false, "Silvervaultkeeperstudio", 0, 0},
        {false, false, "Open Main Window", kCmdTrayOpen, 89},
        {false, true, "", 0, 0},
        {false, false, "Lock/Unlock", kCmdTrayLock, 91},
        {false, true, "", 0, 0},
        {false, false, "About", kCmdTrayAbout, 86},
        {false, false, "Help", kCmdTrayHelp, 88},
        {false, false, "Check the latest version", kCmdTrayCheckVersion, 92},
        {false, true, "", 0, 0},
        {false, false, "Exit", kCmdTrayExit, 87},
    };
    const auto actions = menu.actions();
    // Same count as the table, so the menu holds no extra rows.
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(std::size(rows)));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        // itemFor maps each QAction to the data the menu draws it from; a null result means an
        // action without such data.
        const TrayMenuItem* item = menu.itemFor(actions[i]);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->title, rows[i].title) << i;
        EXPECT_EQ(item->separator, rows[i].separator) << i;
        EXPECT_EQ(item->text, rows[i].text) << i;
        EXPECT_EQ(item->command, rows[i].command) << i;
        EXPECT_EQ(item->hasBitmap, rows[i].bitmap != 0) << i;
        EXPECT_EQ(item->bitmapId, rows[i].bitmap) << i;
        // No row starts highlighted.
        EXPECT_FALSE(item->highlight);
        // Only the title and the separators are disabled, so every other row can be chosen.
        EXPECT_EQ(actions[i]->isEnabled(), !rows[i].title && !rows[i].separator) << i;
        if (rows[i].bitmap != 0) {
            // Every bitmap id named in the table must be found in the resources.
            EXPECT_FALSE(ui::bitmapById(rows[i].bitmap).isNull()) << i;
        }
    }
}

TEST(TrayMenu, RowSizesInPixels) {
    CTrayMenu menu;
    // Polishing first settles the style and font, so the measurements below match what the menu
    // uses.
    menu.ensurePolished();
    const int wide = menu.fontMetrics().horizontalAdvance("Check the latest version");
    // The width is 20 + 25 + the wider of 100 and the longest text + kTrayCheckMarkAllowance; a
    // text 140 pixels wide gives 185 plus the allowance. Every row gets this width.
    const int menuWidth = 20 + 25 + std::max(100, wide) + kTrayCheckMarkAllowance;
    int top = 0;
    for (QAction* action : menu.actions()) {
        const TrayMenuItem* item = menu.itemFor(action);
        // Rows stack with no gap: title 25, separators 6, others 20. With one title, three
        // separators and six rows the total height is 25 + 18 + 120 = 163.
        const int height = item->title ? 25 : item->separator ? 6 : 20;
        EXPECT_EQ(menu.actionGeometry(action), QRect(0, top, menuWidth, height)) << item->text;
        top += height;
    }
    // The size hint equals the stacked rows exactly.
    EXPECT_EQ(menu.sizeHint(), QSize(menuWidth, top));
    // A short text still gets the 100-pixel minimum.
    TrayMenuItem shortRow;
    shortRow.text = "Hi";
    // "Hi" is narrower than 100 pixels, so the row is 145 plus the allowance wide.
    EXPECT_EQ(menu.measureRow(shortRow), QSize(20 + 25 + 100 + kTrayCheckMarkAllowance, 20));
}

TEST(TrayMenu, DrawsTheTitleGradientTheSideBandAndTheSelection) {
    CTrayMenu menu;
    menu.ensurePolished();
    // Sized to the hint so the grabbed image covers every row.
    menu.resize(menu.sizeHint());
    QAction* exitRow = menu.actionForCommand(kCmdTrayExit);
    // Selecting Exit makes it the one row drawn highlighted.
    menu.setActiveAction(exitRow);
    const QImage image = menu.grab().toImage();
    // Title: from dark blue at the left to light blue at the right, framed in dark blue.
    EXPECT_EQ(image.pixelColor(0, 10), QColor(30, 30, 136));
    // Near the right end of the title the colour is only bounded, since a gradient's last shade
    // depends on the width.
    const QColor titleRight = image.pixelColor(image.width() - 2, 3);
    EXPECT_GT(titleRight.blue(), 230);
    EXPECT_GT(titleRight.red(), 110);
    // Side band: dark at its top, light at its bottom.
    const QColor bandTop = image.pixelColor(1, 26);
    const QColor bandBottom = image.pixelColor(1, image.height() - 1);
    EXPECT_LT(bandTop.red(), 40);
    EXPECT_GT(bandBottom.red(), 115);
    EXPECT_GT(bandBottom.blue(), 240);
    // The selected row's text area uses the highlight colour inside a white frame.
    const QRect row = menu.actionGeometry(exitRow);
    // x 45 is where the 20 and 25 pixels of the width sum end; on the row's top line that point
    // must be white.
    EXPECT_EQ(image.pixelColor(45, row.top()), QColor(Qt::white));
    // Three pixels in from the right, mid-row, is inside the frame.
    EXPECT_EQ(image.pixelColor(row.right() - 3, row.center().y()), menu.palette().color(QPalette::Highlight));
    // An unselected row's text area is the menu colour.
    const QRect open = menu.actionGeometry(menu.actionForCommand(kCmdTrayOpen));
    // The same spot on the unselected Open row must show the plain menu colour.
    EXPECT_EQ(image.pixelColor(open.right() - 3, open.center().y()), menu.palette().color(QPalette::Window));
}

TEST(TrayMenu, TriggeredRowIsReportedAfterwards) {
    CTrayMenu menu;
    QSignalSpy chosen(&menu, &CTrayMenu::commandChosen);
    menu.actionForCommand(kCmdTrayHelp)->trigger();
    // The signal does not fire during trigger; wait runs the event loop for up to a second until
    // it arrives.
    EXPECT_TRUE(chosen.isEmpty());
    ASSERT_TRUE(chosen.wait(1000));
    // The signal's first argument is the row's command id.
    EXPECT_EQ(chosen.at(0).at(0).toInt(), kCmdTrayHelp);
}

}  // namespace
}  // namespace svk
