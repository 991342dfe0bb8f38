// Pictures by resource number.
#include <gtest/gtest.h>

#include <QImage>

#include "ui/image_resources.h"

namespace svk::ui {
namespace {

// The application icon must carry all four square sizes. Each other icon needs at least a 16 by 16
// image, and an unknown id yields a null icon rather than an error.
TEST(Images, IconsHaveTheirSizes) {
    const QList<QSize> app = iconById(kIconApplication).availableSizes();
    for (int side : {16, 32, 48, 64}) EXPECT_TRUE(app.contains(QSize(side, side))) << side;
    for (int id : {kIconTrayPadlock, kIconExclamationMark, kIconQuestionMark, kIconTrayPadlockLowColour}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(iconById(id).isNull());
        EXPECT_TRUE(iconById(id).availableSizes().contains(QSize(16, 16)));
    }
    EXPECT_TRUE(iconById(12345).isNull());
}

TEST(Images, BitmapsHaveTheirSizes) {
    struct Case {
        int id;
        QSize size;
    } cases[] = {
        {kBitmapToolbarTools, {40, 32}}, {kBitmapToolbarHelp, {40, 32}}, {kBitmapToolbarEmpty, {40, 32}},
        {kBitmapToolbarLock, {40, 32}},  {kBitmapToolbarSave, {40, 32}}, {kBitmapToolbarExit, {40, 32}},
        {kBitmapMenuAbout, {20, 20}},    {kBitmapMenuExit, {20, 20}},    {kBitmapMenuHelp, {20, 20}},
        {kBitmapMenuOpen, {20, 20}},     {kBitmapMenuLock, {20, 20}},    {kBitmapMenuCheckVersion, {20, 20}},
        {kBitmapLogo, {355, 140}},
    };
    // Sizes must match exactly: 40 by 32 for toolbar pictures, 20 by 20 for menu pictures and 355
    // by 140 for the logo. Id 90 names no bitmap and yields a null pixmap.
    for (const Case& c : cases) EXPECT_EQ(bitmapById(c.id).size(), c.size) << c.id;
    EXPECT_TRUE(bitmapById(90).isNull());
}

TEST(Images, EmptyToolbarPictureIsFullyTransparentOthersAreNot) {
    // Counts the pixels whose alpha is above zero. The empty toolbar picture must have none and
    // the save picture more than 100, so a drawn picture cannot pass as empty.
    auto opaquePixels = [](int id) {
        const QImage image = bitmapById(id).toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) count += qAlpha(image.pixel(x, y)) > 0;
        return count;
    };
    EXPECT_EQ(opaquePixels(kBitmapToolbarEmpty), 0);
    EXPECT_GT(opaquePixels(kBitmapToolbarSave), 100);
}

}  // namespace
}  // namespace svk::ui
