// Layout of the message, question and wait boxes: sizes fitted to the wrapped text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include "dialogs/answer_box.h"
#include "dialogs/message_box.h"
#include "dialogs/wait_box.h"
#include "ui/dialog_builder.h"

namespace svk::ui {
namespace {

// With a line height lh of 13, the text runs from 20 to 33, the frame ends 10 pixels lower at 43,
// the Ok button sits 5 pixels below the frame from 48 to 68, and the box is 73 high, leaving 5
// pixels under the button; the width is 329 for a 320-pixel frame starting at x 5. Icon 201 must
// give the window a picture.
TEST(BoxLayout, OneLineMessageIsCentredAndSixtyPixelsPlusOneLineHigh) {
    CMessageBox box(nullptr, "Warning", "", "Encryption is completed.", 201);
    const int lh = box.lineHeight();
    EXPECT_EQ(box.lineCount(), 1);
    EXPECT_TRUE(box.textArea()->isCentered());
    EXPECT_EQ(box.textArea()->geometry(), QRect(15, 20, 300, lh));
    EXPECT_EQ(box.frame()->geometry(), QRect(5, 0, 320, lh + 30));
    EXPECT_EQ(box.okButton()->geometry(), QRect(100, lh + 35, 135, 20));
    EXPECT_TRUE(box.okButton()->isDefault());
    EXPECT_EQ(box.okButton()->text(), "Ok");
    EXPECT_EQ(controlId(box.okButton()), 1);
    EXPECT_EQ(box.size(), QSize(329, lh + 60));
    EXPECT_EQ(box.windowTitle(), "Warning");
    EXPECT_FALSE(box.windowIcon().isNull());
    EXPECT_TRUE(box.windowFlags() & Qt::WindowStaysOnTopHint);
}

// The box's line height is at least both the application font's height and the 11-pixel box font's
// line spacing, so a line drawn in the box font always fits.
TEST(BoxLayout, LineHeightIsTheDefaultFontsAndHoldsTheBoxFontsLines) {
    CMessageBox box(nullptr, "Warning", "", "x", 201);
    const QFontMetrics defaultMetrics(QApplication::font());
    EXPECT_GE(box.lineHeight(), defaultMetrics.height());
    EXPECT_GE(box.lineHeight(), QFontMetrics(CCommonBox::boxFont()).lineSpacing());
    EXPECT_EQ(CCommonBox::boxFont().pixelSize(), 11);
}

// More than one line turns off centring. Each extra line adds one line height to the box, the text
// area and the Ok button's position, so three lines make everything two line heights larger or
// lower.
TEST(BoxLayout, ThreeLinesAreLeftAlignedAndTwoLinesTaller) {
    CMessageBox one(nullptr, "Warning", "", "Do you really want to exit?", 201);
    CMessageBox three(nullptr, "Attention!", "",
                      "Your data are being encrypted.\nAttention! It can be lost!\nDo you really want to exit?", 201);
    EXPECT_EQ(three.lineCount(), 3);
    EXPECT_FALSE(three.textArea()->isCentered());
    EXPECT_EQ(three.height(), one.height() + 2 * one.lineHeight());
    EXPECT_EQ(three.textArea()->height(), 3 * three.lineHeight());
    EXPECT_EQ(three.okButton()->y(), one.okButton()->y() + 2 * one.lineHeight());
}

// A CR LF pair must count as one break; counting both characters would give three lines and a
// taller box.
TEST(BoxLayout, CarriageReturnLineFeedCountsAsOneBreak) {
    CMessageBox box(nullptr, "Warning", "", "first\r\nsecond", 201);
    EXPECT_EQ(box.lineCount(), 2);
}

// A long line without breaks wraps at the box's text width, and the box grows with it.
TEST(BoxLayout, LongLineWrapsAtTheTextWidthOfEachKind) {
    const std::string text =
        "Size of file \"/home/someone/Documents/quarterly report with a long name.ods\" too large "
        "( > 2Gb). Encryption/decryption is impossible.";
    // Measured in the box font. More than 600 pixels means that at a width of 300 the text needs
    // at least three lines.
    const int advance = QFontMetrics(CCommonBox::boxFont()).horizontalAdvance(QString::fromStdString(text));
    ASSERT_GT(advance, 2 * 300);  // the text must need at least three lines in both kinds

    CMessageBox message(nullptr, "Error", "", text, 201);
    CAnswerBox answer(nullptr, "Warning", "", text, 202);
    CWaitBox wait(nullptr, "Please wait ...", "", text, 201);
    struct Case {
        CCommonBox* box;
        int textWidth;
        int clientWidth;
        int belowText;  // the frame's 30 pixels, then the button row or (wait box) a margin
    } cases[] = {{&message, 300, 329, 60}, {&answer, 265, 294, 60}, {&wait, 265, 294, 35}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.textWidth);
        EXPECT_EQ(c.box->textArea()->width(), c.textWidth);
        EXPECT_EQ(c.box->width(), c.clientWidth);
        // Ceiling division: an advance of 700 at width 300 gives (700 + 299) / 300 = 3 lines at
        // least. Breaking at spaces can only add lines, hence greater-or-equal.
        EXPECT_GE(c.box->lineCount(), (advance + c.textWidth - 1) / c.textWidth);
        EXPECT_FALSE(c.box->textArea()->isCentered());
        // The height is lines times line height plus the part below the text, for example 3 × 13 +
        // 60 = 99 for a message box.
        EXPECT_EQ(c.box->height(), c.box->lineCount() * c.box->lineHeight() + c.belowText);
    }
    // The answer box's text area is 35 pixels narrower, so it wraps the same text into at least as
    // many lines.
    EXPECT_GE(answer.lineCount(), message.lineCount());
}

// 120 letters with no space are wider than the text area, so the line must break inside the word
// rather than overflow.
TEST(BoxLayout, WordLongerThanTheWidthBreaksAnywhere) {
    CMessageBox box(nullptr, "Warning", "", std::string(120, 'W'), 201);
    EXPECT_GE(box.lineCount(), 2);
}

// Empty text still counts as one line, so the box has the same height as a one-line message, and
// an empty group title leaves the frame without a title.
TEST(BoxLayout, EmptyGroupTitleAndEmptyTextGiveAOneLineBoxWithUntitledFrame) {
    CMessageBox box(nullptr, "Warning", "", "", 201);
    EXPECT_TRUE(box.frame()->title().isEmpty());
    EXPECT_EQ(box.lineCount(), 1);
    EXPECT_EQ(box.height(), box.lineHeight() + 60);

    CMessageBox titled(nullptr, "Error", "AES", "makeKey error!", 201);
    EXPECT_EQ(titled.frame()->title(), "AES");
}

// Yes and No are both 100 wide at textHeight + 35, at x 5 and x 190. No is the default, so Enter
// answers no.
TEST(BoxLayout, QuestionBoxPlacesYesAndNoWithNoAsDefault) {
    CAnswerBox box(nullptr, "Warning", "", "Do you want to abort checking?", 202);
    const int h = box.textHeight();
    ASSERT_NE(box.yesButton(), nullptr);
    ASSERT_NE(box.noButton(), nullptr);
    EXPECT_EQ(box.yesButton()->geometry(), QRect(5, h + 35, 100, 20));
    EXPECT_EQ(box.noButton()->geometry(), QRect(190, h + 35, 100, 20));
    EXPECT_EQ(box.yesButton()->text(), "Yes");
    EXPECT_EQ(box.noButton()->text(), "No");
    EXPECT_TRUE(box.noButton()->isDefault());
    EXPECT_FALSE(box.yesButton()->isDefault());
    EXPECT_EQ(box.frame()->geometry(), QRect(5, 0, 285, h + 30));
    EXPECT_EQ(box.size(), QSize(294, h + 60));
    EXPECT_TRUE(box.windowFlags() & Qt::WindowStaysOnTopHint);
}

// An icon number with no picture still builds the box; it just has no window icon.
TEST(BoxLayout, IconWithoutPictureLeavesTheBoxWithoutIcon) {
    CMessageBox box(nullptr, "Warning", "", "text", 4711);
    EXPECT_TRUE(box.windowIcon().isNull());
}

// The wait box is sized once when it is built: a new caption or a two-line text leaves its size
// alone. It is neither modal nor kept on top, and neither Escape nor close() hides it.
TEST(BoxLayout, WaitBoxKeepsItsSizeWhenTitleAndTextChange) {
    CWaitBox box(nullptr, "", "", "", 201);
    const QSize size = box.size();
    EXPECT_TRUE(box.textArea()->isCentered());
    box.setCaption("Please wait ...");
    box.setText("Encrypting the selected text, which takes a few moments\nand more than one line");
    EXPECT_EQ(box.windowTitle(), "Please wait ...");
    EXPECT_EQ(box.textArea()->text(), "Encrypting the selected text, which takes a few moments\nand more than one line");
    EXPECT_EQ(box.size(), size);
    EXPECT_FALSE(box.isModal());
    EXPECT_FALSE(box.windowFlags() & Qt::WindowStaysOnTopHint);
    box.show();
    QTest::keyClick(&box, Qt::Key_Escape);
    box.close();
    EXPECT_TRUE(box.isVisible());  // only destroying the object closes it
}

// Grabs the text area and finds its darkest pixel by the sum of red, green and blue, out of 765; a
// sum below 60 shows that the glyphs are drawn near black.
TEST(BoxLayout, TextIsDrawnBlack) {
    CMessageBox box(nullptr, "Warning", "", "WWWWWWWW", 201);
    const QImage image = box.textArea()->grab().toImage();
    int darkest = 255 * 3;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            darkest = std::min(darkest, c.red() + c.green() + c.blue());
        }
    EXPECT_LT(darkest, 60);
}

// The owner must be shown for its frame geometry to be final. The box's centre may differ from the
// owner's by 2 pixels, which allows for rounding.
TEST(BoxLayout, BoxIsCentredOverItsOwner) {
    QWidget owner;
    owner.setGeometry(200, 150, 640, 480);
    owner.show();
    CMessageBox box(&owner, "Warning", "", "centred", 201);
    box.show();
    const QPoint centre = box.frameGeometry().center();
    EXPECT_NEAR(centre.x(), owner.frameGeometry().center().x(), 2);
    EXPECT_NEAR(centre.y(), owner.frameGeometry().center().y(), 2);
    box.hide();
}

// The lone byte E4 is not valid UTF-8, so the text is read as Windows-1252, where it is ä, whose
// UTF-8 form is C3 A4.
TEST(BoxLayout, BytesThatAreNotUtf8ShowAsWindows1252) {
    CMessageBox box(nullptr, "Warning", "", "Datei \"\xE4rger.txt\"", 201);
    EXPECT_EQ(box.textArea()->text(), QString::fromUtf8("Datei \"\xC3\xA4rger.txt\""));
}

}  // namespace
}  // namespace svk::ui
