// Building widgets from templates: fonts, dialog units, kinds, flags, lookup by id.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTreeWidget>
#include <cmath>

#include "resources/dialog_templates.h"
#include "ui/dialog_builder.h"
#include "ui/hot_key_edit.h"
#include "ui/up_down_control.h"

namespace svk::ui {
namespace {

using enum ControlKind;

// Covers every control kind at known ids. The group flags make 11 and 12 one radio group, 13 a
// check box on its own and 14 and 15 a second radio group. One Static control has no id, and the
// bitmap at 38 has a size of zero.
DialogTemplate sampleTemplate() {
    DialogTemplate t;
    t.id = 900;
    t.caption = "Sample";
    t.cx = 300;
    t.cy = 200;
    t.controls = {
        {10, GroupBox, "Mode", 5, 5, 150, 60, kFlagNone},
        {11, RadioButton, "Text", 12, 18, 60, 10, kFlagGroup | kFlagTabStop},
        {12, RadioButton, "File", 12, 32, 60, 10, kFlagNone},
        {13, CheckBox, "Check", 12, 46, 80, 10, kFlagGroup | kFlagTabStop},
        {14, RadioButton, "Other A", 170, 18, 60, 10, kFlagGroup},
        {15, RadioButton, "Other B", 170, 32, 60, 10, kFlagNone},
        {20, Edit, "start", 5, 70, 100, 12, kFlagTabStop},
        {21, PasswordEdit, "", 5, 86, 100, 12, kFlagNone},
        {22, NumberEdit, "5", 110, 70, 30, 12, kFlagNone},
        {23, SpinButton, "", 140, 70, 10, 12, kFlagNone},
        {24, MultiLineEdit, "", 5, 102, 140, 40, kFlagVScroll},
        {25, RichEdit, "", 150, 102, 140, 40, kFlagReadOnly},
        {30, PushButton, "Go", 160, 180, 50, 14, kFlagTabStop},
        {31, DefPushButton, "OK", 215, 180, 50, 14, kFlagTabStop},
        {32, ComboBox, "", 160, 70, 80, 60, kFlagNone},
        {33, ListView, "", 5, 145, 140, 30, kFlagNone},
        {34, TreeView, "", 150, 145, 50, 30, kFlagNone},
        {35, ProgressBar, "", 205, 145, 80, 8, kFlagSmooth},
        {36, HotKey, "", 205, 160, 80, 12, kFlagNone},
        {37, Icon, "201", 270, 5, 20, 20, kFlagNone},
        {38, Bitmap, "95", 240, 30, 0, 0, kFlagNone},
        {39, EtchedLine, "", 5, 176, 290, 2, kFlagNone},
        {40, Static, "Hidden label", 5, 185, 60, 8, kFlagHidden},
        {41, Custom, "", 70, 185, 20, 8, kFlagDisabled},
        {kNoId, Static, "anonymous", 100, 185, 50, 8, kFlagCentered},
    };
    return t;
}

TEST(DialogUnits, ConvertEachEdgeWithRounding) {
    // X is in quarters of base x and y in eighths of base y, each rounded to the nearest. With 6
    // by 13, left is 10*6/4 = 15 and top is 20*13/8 = 32.5, which becomes 33. The right edge is
    // 40*6/4 = 60, giving a width of 45; the bottom is 60*13/8 = 97.5, which becomes 98, giving a
    // height of 65.
    const DialogBaseUnits windowsUnits{6, 13};  // the classic 8-point units
    EXPECT_EQ(dialogUnitsToPixels(QRect(10, 20, 30, 40), windowsUnits), QRect(15, 33, 45, 65));
    EXPECT_EQ(dialogUnitsToPixels(QSize(365, 291), windowsUnits), QSize(548, 473));
    EXPECT_EQ(dialogUnitsToPixels(QPoint(0, 0), windowsUnits), QPoint(0, 0));
    EXPECT_EQ(dialogUnitsToPixelsX(-4, windowsUnits), -6);
}

TEST(DialogUnits, StandInFontIsElevenPixelSansSerif) {
    // The dialog font is sized in pixels: 8 points gives 11 px whatever the family, and a Courier
    // family gives a fixed-pitch font.
    EXPECT_EQ(dialogFont("MS Sans Serif", 8).pixelSize(), 11);
    EXPECT_EQ(dialogFont("MS Shell Dlg", 8).pixelSize(), 11);
    EXPECT_EQ(QFontInfo(dialogFont("Courier New", 10)).fixedPitch(), true);
}

TEST(DialogUnits, BaseUnitsAreTheDesignUnitsScaledWithThePixelSize) {
    // Not measured: a font of the same pixel size gives the same units whatever its family, so
    // positions do not depend on the fonts a machine has.
    const struct {
        QFont font;
        int x, y;
    } cases[] = {
        {dialogFont("MS Sans Serif", 8), 6, 13},
        {dialogFont("Courier New", 8), 6, 13},
        {dialogFont("MS Sans Serif", 15), 11, 24},  // 20 px: 6 * 20 / 11 and 13 * 20 / 11, rounded
        {dialogFont("MS Sans Serif", 11), 8, 18},   // 15 px
        {dialogFont("MS Sans Serif", 6), 4, 9},     // 8 px
    };
    // Worked the same way: 15 px gives 6*15/11 = 8.2, which becomes 8, and 13*15/11 = 17.7, which
    // becomes 18. 8 px gives 4.4, which becomes 4, and 9.5, which becomes 9.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.font.toString().toStdString());
        const DialogBaseUnits base = dialogBaseUnits(c.font);
        EXPECT_EQ(base.x, c.x);
        EXPECT_EQ(base.y, c.y);
    }
}

TEST(BuildDialog, ControlsSitAtTheirConvertedRectangles) {
    const DialogTemplate t = sampleTemplate();
    QWidget host;
    // buildDialog hands back the host it filled.
    EXPECT_EQ(buildDialog(t, &host), &host);
    const DialogBaseUnits base = dialogBaseUnits(dialogFont(t));
    // Converts as the builder does: units times base over 4 across and over 8 down, rounded to the
    // nearest pixel.
    auto px = [](int units, int baseUnit, int div) {
        return static_cast<int>(std::lround(units * static_cast<double>(baseUnit) / div));
    };
    EXPECT_EQ(host.size(), QSize(px(300, base.x, 4), px(200, base.y, 8)));
    EXPECT_EQ(host.windowTitle(), "Sample");
    EXPECT_EQ(host.font().pixelSize(), 11);
    for (const ControlTemplate& c : t.controls) {
        // Anonymous controls cannot be looked up, and the bitmap takes its size from its picture,
        // so both are left out here.
        if (c.id == kNoId || c.kind == Bitmap) continue;
        SCOPED_TRACE(c.id);
        QWidget* w = controlById(&host, c.id);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(controlId(w), c.id);
        // Each edge is converted on its own, so the width comes out of two rounded edges rather
        // than a converted cx. With base x 6, a control at 12 with cx 60 spans 18 to 108, so its
        // last pixel is 107, hence the -1.
        const QRect expected(QPoint(px(c.x, base.x, 4), px(c.y, base.y, 8)),
                             QPoint(px(c.x + c.cx, base.x, 4) - 1, px(c.y + c.cy, base.y, 8) - 1));
        EXPECT_EQ(w->geometry(), expected);
    }
    // A bitmap without size takes the picture's.
    EXPECT_EQ(controlById(&host, 38)->size(), QSize(40, 32));
}

TEST(BuildDialog, EachKindBecomesItsWidget) {
    QWidget host;
    buildDialog(sampleTemplate(), &host);
    EXPECT_NE(control<QGroupBox>(&host, 10), nullptr);
    EXPECT_NE(control<QRadioButton>(&host, 11), nullptr);
    EXPECT_NE(control<QCheckBox>(&host, 13), nullptr);
    ASSERT_NE(control<QLineEdit>(&host, 20), nullptr);
    EXPECT_EQ(control<QLineEdit>(&host, 20)->text(), "start");
    EXPECT_EQ(control<QLineEdit>(&host, 21)->echoMode(), QLineEdit::Password);
    ASSERT_NE(control<QPlainTextEdit>(&host, 24), nullptr);
    // kFlagVScroll gives a vertical scroll bar that is always shown, and kFlagReadOnly gives a
    // read-only rich edit that takes no rich text.
    EXPECT_EQ(control<QPlainTextEdit>(&host, 24)->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    ASSERT_NE(control<QTextEdit>(&host, 25), nullptr);
    EXPECT_TRUE(control<QTextEdit>(&host, 25)->isReadOnly());
    EXPECT_FALSE(control<QTextEdit>(&host, 25)->acceptRichText());
    EXPECT_FALSE(control<QPushButton>(&host, 30)->isDefault());
    EXPECT_TRUE(control<QPushButton>(&host, 31)->isDefault());
    EXPECT_NE(control<QComboBox>(&host, 32), nullptr);
    ASSERT_NE(control<QTreeWidget>(&host, 33), nullptr);
    // ListView becomes a tree with no root decoration, and TreeView becomes a tree with its header
    // hidden.
    EXPECT_FALSE(control<QTreeWidget>(&host, 33)->rootIsDecorated());
    EXPECT_TRUE(control<QTreeWidget>(&host, 34)->isHeaderHidden());
    EXPECT_NE(control<QProgressBar>(&host, 35), nullptr);
    EXPECT_NE(control<CHotKeyEdit>(&host, 36), nullptr);
    ASSERT_NE(control<QLabel>(&host, 37), nullptr);
    EXPECT_FALSE(control<QLabel>(&host, 37)->pixmap().isNull());
    EXPECT_NE(control<QFrame>(&host, 39), nullptr);
    // kFlagHidden hides a control and kFlagDisabled disables one, whatever its kind.
    EXPECT_TRUE(control<QLabel>(&host, 40)->isHidden());
    EXPECT_FALSE(controlById(&host, 41)->isEnabled());
}

TEST(BuildDialog, NumberEditTakesDigitsOnly) {
    QWidget host;
    buildDialog(sampleTemplate(), &host);
    auto* edit = control<QLineEdit>(&host, 22);
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(edit->validator(), nullptr);
    QString text = "12a";
    int pos = 0;
    // A non-digit makes the text Invalid outright, not Intermediate, while leading zeros are
    // Acceptable.
    EXPECT_EQ(edit->validator()->validate(text, pos), QValidator::Invalid);
    text = "0042";
    EXPECT_EQ(edit->validator()->validate(text, pos), QValidator::Acceptable);
}

TEST(BuildDialog, RadioGroupsEndAtTheNextGroupFlag) {
    QWidget host;
    buildDialog(sampleTemplate(), &host);
    auto* text = control<QRadioButton>(&host, 11);
    auto* file = control<QRadioButton>(&host, 12);
    auto* otherA = control<QRadioButton>(&host, 14);
    auto* otherB = control<QRadioButton>(&host, 15);
    ASSERT_TRUE(text && file && otherA && otherB);
    EXPECT_EQ(text->group(), file->group());
    EXPECT_NE(text->group(), otherA->group());
    EXPECT_EQ(otherA->group(), otherB->group());
    // Checking 12 unchecks 11 in its own group, while 14 in the other group stays checked.
    writeChecked(&host, 11, true);
    writeChecked(&host, 14, true);
    writeChecked(&host, 12, true);
    EXPECT_FALSE(readChecked(&host, 11));
    EXPECT_TRUE(readChecked(&host, 12));
    EXPECT_TRUE(readChecked(&host, 14));
    // Code may clear a radio button, as on Windows.
    writeChecked(&host, 12, false);
    // After this neither 11 nor 12 is checked, so the group can be left with no button on.
    EXPECT_FALSE(readChecked(&host, 12));
    EXPECT_FALSE(readChecked(&host, 11));
}

TEST(BuildDialog, FramesLieBehindTheControlsAndLetClicksThrough) {
    QWidget host;
    buildDialog(sampleTemplate(), &host);
    auto* frame = control<QGroupBox>(&host, 10);
    // Being transparent to the mouse, the group box passes clicks on to the radio buttons drawn
    // over it.
    EXPECT_TRUE(frame->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(host.children().indexOf(frame), 0);  // lowest in the stacking order
}

TEST(ControlById, FindsOnlyTheHostsOwnControls) {
    QWidget host;
    buildDialog(sampleTemplate(), &host);
    // Unknown ids, kNoId and a null host all give nullptr.
    EXPECT_EQ(controlById(&host, 999), nullptr);
    EXPECT_EQ(controlById(&host, kNoId), nullptr);
    EXPECT_EQ(controlById(nullptr, 20), nullptr);

    // A page built inside another host keeps its ids to itself.
    DialogTemplate inner;
    // Id 20 repeats the host's own id 20, which shows that lookups from the host do not go down
    // into the page.
    inner.controls = {{500, Edit, "inner", 0, 0, 20, 10, kFlagNone}, {20, Edit, "inner twenty", 0, 12, 20, 10, kFlagNone}};
    auto* page = new QWidget(&host);
    buildDialog(inner, page);
    EXPECT_EQ(controlById(&host, 500), nullptr);
    EXPECT_EQ(readText(&host, 20), "start");
    EXPECT_EQ(readText(page, 20), "inner twenty");

    // Widgets made by hand can join.
    auto* handMade = new QWidget(&host);
    // setControlId gives any widget an id that controlById on its parent then finds.
    setControlId(handMade, 152);
    EXPECT_EQ(controlById(&host, 152), handMade);
}

TEST(ReadWrite, TextsNumbersAndChecksRoundTrip) {
    QWidget host;
    buildDialog(sampleTemplate(), &host);
    // UTF-8 goes in and comes back byte for byte, so readText and writeText convert in both
    // directions.
    writeText(&host, 20, "caf\xC3\xA9");
    EXPECT_EQ(readText(&host, 20), "caf\xC3\xA9");
    writeText(&host, 24, "line one\nline two");
    EXPECT_EQ(readText(&host, 24), "line one\nline two");
    writeText(&host, 25, "rich");
    EXPECT_EQ(readText(&host, 25), "rich");
    // Group boxes and push buttons take their caption as their text.
    writeText(&host, 10, "Source");
    EXPECT_EQ(readText(&host, 10), "Source");
    writeText(&host, 30, "Vevedod");
    EXPECT_EQ(readText(&host, 30), "Vevedod");
    writeInt(&host, 22, 17);
    EXPECT_EQ(readInt(&host, 22), 17);
    // readInt skips leading blanks, takes an optional sign, stops at the first non-digit, gives 0
    // when there are no digits, and clamps values out of range to the int limits.
    struct Case {
        const char* text;
        int value;
    } numbers[] = {{"  42abc", 42}, {"-7", -7}, {"+3", 3}, {"", 0}, {"x1", 0}, {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1}};
    for (const Case& c : numbers) {
        writeText(&host, 20, c.text);
        EXPECT_EQ(readInt(&host, 20), c.value) << c.text;
    }
    writeChecked(&host, 13, true);
    EXPECT_TRUE(readChecked(&host, 13));
    enableControl(&host, 30, false);
    EXPECT_FALSE(controlById(&host, 30)->isEnabled());
    showControl(&host, 40, true);
    EXPECT_FALSE(controlById(&host, 40)->isHidden());

    // A combo box takes text by selecting the item that matches it, and never by adding one.
    auto* combo = control<QComboBox>(&host, 32);
    combo->addItems({"One", "Two", "Three"});
    writeText(&host, 32, "Two");
    EXPECT_EQ(combo->currentIndex(), 1);
    writeText(&host, 32, "Missing");  // selects nothing new, adds nothing
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(readText(&host, 32), "Two");
}

TEST(UpDown, StepsTheEditBeforeItWithinTheRange) {
    QWidget host;
    buildDialog(sampleTemplate(), &host);
    auto* upDown = control<CUpDownControl>(&host, 23);
    ASSERT_NE(upDown, nullptr);
    EXPECT_EQ(upDown->buddy(), control<QLineEdit>(&host, 22));
    // The buddy is the control just before the spin button in the template (22). The starting
    // value 5 is read from that edit's text and lies within 1 to 6.
    upDown->setRange(1, 6);
    EXPECT_EQ(upDown->value(), 5);
    upDown->step(+1);
    EXPECT_EQ(readText(&host, 22), "6");
    // Stepping up from 6 stays at 6, and setting -3 clamps to 1; the edit's text follows the value
    // each time.
    upDown->step(+1);
    EXPECT_EQ(readText(&host, 22), "6");
    upDown->setValue(-3);
    EXPECT_EQ(readText(&host, 22), "1");
}

TEST(HotKeyEdit, TakesOneCombinationAndClearsWithBackspace) {
    CHotKeyEdit edit;
    EXPECT_TRUE(edit.isEmpty());
    EXPECT_EQ(edit.text(), "None");
    // Ctrl+Alt+E is taken as one combination, and the text joins the modifiers and the key with "
    // + ".
    QKeyEvent press(QEvent::KeyPress, Qt::Key_E, Qt::ControlModifier | Qt::AltModifier);
    QApplication::sendEvent(&edit, &press);
    EXPECT_EQ(edit.keyCombination(), QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_E));
    EXPECT_EQ(edit.text(), "Ctrl + Alt + E");
    // Backspace clears the combination rather than being recorded as a key, and the text goes back
    // to "None".
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(&edit, &backspace);
    EXPECT_TRUE(edit.isEmpty());
    EXPECT_EQ(edit.text(), "None");
}

TEST(Templates, CommonBoxTemplatesAreRegistered) {
    // Registered templates are found by id, and an unknown id such as -5 gives nullptr.
    const DialogTemplate* answer = findDialogTemplate(kTemplateAnswerBox);
    ASSERT_NE(answer, nullptr);
    ASSERT_EQ(answer->controls.size(), 2u);
    EXPECT_EQ(answer->controls[0].text, "Yes");
    EXPECT_EQ(answer->controls[1].kind, DefPushButton);
    ASSERT_NE(findDialogTemplate(kTemplateMessageBox), nullptr);
    EXPECT_EQ(findDialogTemplate(kTemplateMessageBox)->caption, "Warning");
    EXPECT_EQ(findDialogTemplate(kTemplateWaitBox)->caption, "Please wait ...");
    EXPECT_EQ(findDialogTemplate(-5), nullptr);
}

TEST(Templates, IdsAreUniqueAcrossAllTemplates) {
    const auto& all = allDialogTemplates();
    // Each pair is compared once, so n templates take n(n-1)/2 checks.
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j) EXPECT_NE(all[i].id, all[j].id) << all[i].id;
    // Within a template, an id names one control (lookups return the first).
    for (const DialogTemplate& t : all)
        for (size_t i = 0; i < t.controls.size(); ++i)
            for (size_t j = i + 1; j < t.controls.size(); ++j)
                if (t.controls[i].id != kNoId) {
                    EXPECT_NE(t.controls[i].id, t.controls[j].id) << "template " << t.id;
                }
}

}  // namespace
}  // namespace svk::ui
