// Events of controls reach the page by id; writing back an unchanged state raises nothing.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <vector>

#include "ui/dialog_builder.h"
#include "ui/hot_key_edit.h"
#include "ui/up_down_control.h"

namespace svk::ui {
namespace {

using enum ControlKind;
using Event = std::pair<int, int>;

// Ten controls, one of each kind, with ids 1 to 10. The tests reach every control by these ids, so
// changing an id or a kind here changes what each test below exercises. The number edit starts at
// "1", which the up-down test counts from.
DialogTemplate pageTemplate() {
    DialogTemplate t;
    t.cx = 250;
    t.cy = 150;
    t.controls = {
        {1, PushButton, "Go", 5, 5, 50, 14, kFlagNone},
        {2, CheckBox, "Check", 5, 25, 60, 10, kFlagNone},
        {3, Edit, "", 5, 40, 80, 12, kFlagNone},
        {4, NumberEdit, "1", 90, 40, 30, 12, kFlagNone},
        {5, SpinButton, "", 120, 40, 10, 12, kFlagNone},
        {6, ComboBox, "", 5, 60, 80, 50, kFlagNone},
        {7, ListView, "", 5, 80, 120, 40, kFlagNone},
        {8, MultiLineEdit, "", 130, 5, 110, 40, kFlagNone},
        {9, HotKey, "", 130, 50, 80, 12, kFlagNone},
        {10, DefPushButton, "OK", 190, 130, 50, 14, kFlagNone},
    };
    return t;
}

// Records each command it receives, in arrival order, so the tests can compare whole sequences.
// readControls and writeControls move name and checked between these fields and controls 3 and 2.
class RecordingPage : public CDialogWindow {
public:
    RecordingPage() { buildFromTemplate(pageTemplate()); }
    std::vector<Event> events;
    std::string name;
    bool checked = false;

    void readControls() override {
        name = readText(this, 3);
        checked = readChecked(this, 2);
    }
    void writeControls() override {
        writeText(this, 3, name);
        writeChecked(this, 2, checked);
    }

protected:
    void onCommand(int id, int notification) override { events.emplace_back(id, notification); }
};

TEST(Dispatch, ControlEventsArriveWithTheirIdAndNotification) {
    RecordingPage page;
    QTest::mouseClick(control<QPushButton>(&page, 1), Qt::LeftButton);
    QTest::mouseClick(control<QCheckBox>(&page, 2), Qt::LeftButton, {}, QPoint(5, 5));
    control<QLineEdit>(&page, 3)->setText("typed");
    // Filling the empty combo box selects its first item, which raises the first of the two
    // selection changes expected for id 6; setCurrentIndex(1) raises the second.
    control<QComboBox>(&page, 6)->addItems({"a", "b"});  // selects "a"
    control<QComboBox>(&page, 6)->setCurrentIndex(1);
    auto* list = control<QTreeWidget>(&page, 7);
    list->addTopLevelItem(new QTreeWidgetItem(QStringList{"row"}));
    list->setCurrentItem(list->topLevelItem(0));
    // The double click is emitted directly rather than made with the mouse. Together with the
    // selection above, it gives the two events expected for id 7.
    emit list->itemDoubleClicked(list->topLevelItem(0), 0);
    control<QPlainTextEdit>(&page, 8)->setPlainText("notes");
    control<CHotKeyEdit>(&page, 9)->setKeyCombination(QKeyCombination(Qt::ControlModifier, Qt::Key_F5));
    // Changes made from code are reported as well as user input. Controls 4, 5 and 10 are
    // untouched here, so they are absent.
    const std::vector<Event> expected = {
        {1, kNotifyClicked},   {2, kNotifyClicked},   {3, kNotifyChanged},       {6, kNotifySelChange},
        {6, kNotifySelChange}, {7, kNotifySelChange}, {7, kNotifyDoubleClicked}, {8, kNotifyChanged},
        {9, kNotifyChanged},
    };
    EXPECT_EQ(page.events, expected);
    EXPECT_TRUE(readChecked(&page, 2));
}

TEST(Dispatch, UpDownStepRaisesTheEditAndItself) {
    RecordingPage page;
    auto* upDown = control<CUpDownControl>(&page, 5);
    upDown->setRange(1, 10);
    // One step from 1 gives 2 in the number edit, which reports its change before the up-down
    // control reports its own.
    upDown->step(+1);
    const std::vector<Event> expected = {{4, kNotifyChanged}, {5, kNotifyChanged}};
    EXPECT_EQ(page.events, expected);
    EXPECT_EQ(readInt(&page, 4), 2);
}

TEST(Dispatch, WritingAnUnchangedStateRaisesNothing) {
    RecordingPage page;
    page.name = "Alice";
    page.checked = true;
    page.writeControls();
    const std::vector<Event> firstWrite = {{3, kNotifyChanged}};  // check boxes notify user clicks only
    EXPECT_EQ(page.events, firstWrite);

    page.events.clear();
    // Reading back gives the same name and check state that were written, as the checks at the end
    // confirm.
    page.readControls();
    page.writeControls();
    writeText(&page, 8, "");
    writeInt(&page, 4, 1);
    control<QComboBox>(&page, 6)->addItems({"a", "b"});
    // Adding the items selects "a" and raises a selection change. It is cleared here so that only
    // the write below is judged: "a" is already current, so that write raises nothing.
    page.events.clear();
    writeText(&page, 6, "a");
    EXPECT_TRUE(page.events.empty());
    EXPECT_EQ(page.name, "Alice");
    EXPECT_TRUE(page.checked);
}

TEST(Dispatch, EnterInAMultiLineEditWithoutWantReturnPressesTheDefaultButton) {
    RecordingPage page;
    page.show();
    auto* notes = control<QPlainTextEdit>(&page, 8);
    // Control 8 has no flags, so Return inserts no line break and clicks the default button, id
    // 10, instead.
    QTest::keyClick(notes, Qt::Key_Return);
    EXPECT_TRUE(notes->toPlainText().isEmpty());
    // Guards back() below, which is undefined on an empty vector; back() is used because other
    // events may come before the click.
    ASSERT_FALSE(page.events.empty());
    EXPECT_EQ(page.events.back(), Event(10, kNotifyClicked));
}

TEST(Dispatch, FocusChangesOfEditsAreReported) {
    RecordingPage page;
    page.show();
    // Activating the window lets the focus calls take effect, and processEvents delivers the
    // resulting focus events. Moving focus from 3 to 8 is what makes 3 report losing it.
    QApplication::setActiveWindow(&page);
    control<QLineEdit>(&page, 3)->setFocus();
    control<QPlainTextEdit>(&page, 8)->setFocus();
    QApplication::processEvents();
    const auto has = [&](Event e) { return std::find(page.events.begin(), page.events.end(), e) != page.events.end(); };
    EXPECT_TRUE(has({3, kNotifySetFocus}));
    EXPECT_TRUE(has({3, kNotifyKillFocus}));
    EXPECT_TRUE(has({8, kNotifySetFocus}));
}

}  // namespace
}  // namespace svk::ui
