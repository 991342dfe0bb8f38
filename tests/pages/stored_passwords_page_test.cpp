// The Stored Passwords page: the table masked and shown, the button rule (also while locked),
// Add, Modify (the upper of two rows, a double-click), Delete with its index arithmetic, saving
// after each change, and the header tooltips following the column widths.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "pages/custom_list.h"
#include "pages/stored_passwords_page.h"
#include "resources/templates/password_record_template.h"
#include "resources/templates/stored_passwords_page_template.h"
#include "store/app_settings.h"
#include "store/forms_file.h"
#include "tests/support/modal_steps.h"
#include "tests/support/recording_seam.h"
#include "tests/support/test_paths.h"
#include "ui/dialog_builder.h"

namespace svk {
namespace {

namespace ids = ui::stored_passwords_page;
namespace record = ui::password_record;

// Each test gets its own temporary data folder, and members are built in declaration order, so dir
// exists before the constructor body uses it. Tests call fill() before open(), because the table
// is built when the page is created. After that, changes to settings reach the table only through
// Refresh(), as the lock test shows.
class StoredPasswordsPageTest : public ::testing::Test {
protected:
    StoredPasswordsPageTest() {
        // The store the page saves to, and that onDisk() reads back through storePath, then lies
        // in this test's folder.
        settings.setDataFolder(dir.path() + "/");
        // The store mode is settled before any entry is appended or the page is opened.
        settings.storedPasswords.decideStoreMode();
    }
    void fill(const std::vector<StoredPassword>& entries) {
        for (const StoredPassword& e : entries) settings.storedPasswords.append(e);
    }
    CWindowStoredPasswords& open() {
        panel.resize(700, 600);
        page = new CWindowStoredPasswords(&panel, settings);
        // The page fills the panel, and both are shown; a widget whose parent is hidden never
        // reports isVisible(), and the lock test relies on that check.
        page->setGeometry(0, 0, 700, 600);
        panel.show();
        page->show();
        return *page;
    }
    // The list is looked up by its id on each call rather than kept, so it always reflects the
    // page as it is now.
    QTreeWidget* list() const { return ui::control<QTreeWidget>(page, ids::kList); }
    // Reads all seven columns as text; seven matches the column count the tooltip test asserts.
    std::vector<std::string> row(int r) const {
        std::vector<std::string> cells;
        for (int c = 0; c < 7; ++c) cells.push_back(list()->topLevelItem(r)->text(c).toStdString());
        return cells;
    }
    // Clears first, so the given rows replace any earlier selection, and an empty list leaves
    // nothing selected, which is what disables Modify and Delete.
    void select(std::initializer_list<int> rows) {
        list()->clearSelection();
        for (int r : rows) list()->topLevelItem(r)->setSelected(true);
    }
    bool enabled(int id) const { return page->item(id)->isEnabled(); }
    void click(int id) { ui::control<QPushButton>(page, id)->click(); }
    // Parses the saved store file, so a test can check that a change was written and not only kept
    // in memory.
    std::vector<StoredPassword> onDisk() const {
        return readPlainForms(test::readFileBytes(settings.storePath)).entries;
    }

    test::TempDir dir;
    test::RecordingSeam seam;
    AppSettings settings;
    QWidget panel;
    CWindowStoredPasswords* page = nullptr;
};

// Same encryption and decryption password, no url, neither default flag; for example named("b")
// gives {"b", "pw-b", "pw-b", "", "0", "0"}.
StoredPassword named(const std::string& login) { return {login, "pw-" + login, "pw-" + login, "", "0", "0"}; }

TEST_F(StoredPasswordsPageTest, TableShowsEntriesMaskedOrShown) {
    fill({{"alice", "a1", "a2", "http://a.example", "1", "0"},
          {"bob", "", "", "", "", ""},
          {"carol", "c", "c", "http://c.example/long/path", "0", "1"}});
    open();
    EXPECT_EQ(list()->headerItem()->text(3), "Encrypt");
    EXPECT_EQ(list()->topLevelItemCount(), 3);
    using Row = std::vector<std::string>;
    // The columns reorder the fields: N, login, encryption password, its default flag, decryption
    // password, its default flag, url. A flag of "1" shows "Yes", and anything else shows an empty
    // cell.
    EXPECT_EQ(row(0), (Row{"1", "alice", "*****", "Yes", "*****", "", "http://a.example"}));
    EXPECT_EQ(row(1), (Row{"2", "bob", "*****", "", "*****", "", ""}));  // empty passwords are masked too
    EXPECT_EQ(row(2), (Row{"3", "carol", "*****", "", "*****", "Yes", "http://c.example/long/path"}));
    // Column 0 counts from 1, while UserRole holds the zero-based index into the store, so the
    // third row carries 2.
    EXPECT_EQ(list()->topLevelItem(2)->data(0, Qt::UserRole).toInt(), 2);

    // Toggling the box both stores the setting and redraws the password cells at once, with no
    // Refresh().
    ui::control<QCheckBox>(page, ids::kShowPasswordsCheck)->click();
    EXPECT_TRUE(settings.showStoredPasswords);
    EXPECT_EQ(row(0), (Row{"1", "alice", "a1", "Yes", "a2", "", "http://a.example"}));
    EXPECT_EQ(row(1), (Row{"2", "bob", "", "", "", "", ""}));
    ui::control<QCheckBox>(page, ids::kShowPasswordsCheck)->click();
    EXPECT_FALSE(settings.showStoredPasswords);
    EXPECT_EQ(row(0)[2], "*****");
}

TEST_F(StoredPasswordsPageTest, ButtonsFollowTheSelectionAndTheLock) {
    fill({named("a"), named("b")});
    open();
    EXPECT_TRUE(enabled(ids::kAddButton));
    EXPECT_FALSE(enabled(ids::kModifyButton));
    EXPECT_FALSE(enabled(ids::kDeleteButton));
    select({1});
    EXPECT_EQ(page->selectedIndices(), std::vector<int>{1});
    EXPECT_TRUE(enabled(ids::kModifyButton));
    EXPECT_TRUE(enabled(ids::kDeleteButton));
    select({});
    EXPECT_FALSE(enabled(ids::kModifyButton));

    // Locked: nothing works (the lock forgets the entries; the table shows none after a refresh).
    settings.storedPasswords.storeLocked = true;
    // Even a two-row selection enables nothing while locked: the lock overrides the selection
    // rule.
    select({0, 1});
    EXPECT_FALSE(enabled(ids::kAddButton));
    EXPECT_FALSE(enabled(ids::kModifyButton));
    EXPECT_FALSE(enabled(ids::kDeleteButton));
    // Clears the entries the same way the lock would, so that Refresh() rebuilds an empty table.
    settings.storedPasswords.clear();
    page->Refresh();
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    EXPECT_FALSE(enabled(ids::kAddButton));
    EXPECT_FALSE(enabled(ids::kShowPasswordsCheck));
    // In the list's place, a note says that the list is locked and where to unlock it.
    QWidget* note = page->item(ids::kLockedNote);
    EXPECT_TRUE(note->isVisible());
    EXPECT_FALSE(list()->isVisible());
    // The note takes exactly the list's rectangle.
    EXPECT_EQ(note->geometry(), list()->geometry());
    EXPECT_TRUE(ui::control<QLabel>(page, ids::kLockedNote)->text().contains("\"Unlock\""));
    // After the unlock the entries are back.
    settings.storedPasswords.storeLocked = false;
    // The entries must be back in the store before Refresh(), since the table is rebuilt from it.
    fill({named("a")});
    page->Refresh();
    EXPECT_EQ(list()->topLevelItemCount(), 1);
    EXPECT_TRUE(enabled(ids::kAddButton));
    EXPECT_TRUE(enabled(ids::kShowPasswordsCheck));
    EXPECT_FALSE(note->isVisible());
    EXPECT_TRUE(list()->isVisible());
}

TEST_F(StoredPasswordsPageTest, DeletingRowsTwoFiveAndSevenRemovesExactlyThose) {
    for (const char* n : {"1", "2", "3", "4", "5", "6", "7", "8"}) fill({named(n)});
    open();
    // Zero-based rows 1, 4 and 6 hold the entries "2", "5" and "7".
    select({1, 4, 6});
    // The queued answer No is given to the confirmation question, which must leave the store
    // untouched.
    seam.queueAnswer(false);
    click(ids::kDeleteButton);
    ASSERT_EQ(seam.messages().size(), 1u);
    const auto question = seam.messages()[0];
    EXPECT_TRUE(question.question);
    EXPECT_EQ(question.caption, "Warning");
    EXPECT_EQ(question.groupTitle, "");
    EXPECT_EQ(question.text, "Are you sure you want to delete 3 record(s)?");
    EXPECT_EQ(question.icon, 202);
    EXPECT_EQ(settings.storedPasswords.count(), 8);  // No keeps everything

    // The same rows in another order must give the same result. Removing from the top would shift
    // indices: after index 1 goes, index 4 holds "6" rather than "5".
    select({6, 1, 4});
    seam.queueAnswer(true);
    click(ids::kDeleteButton);
    const std::vector<StoredPassword> left{named("1"), named("3"), named("4"), named("6"), named("8")};
    EXPECT_EQ(settings.storedPasswords.entries(), left);
    EXPECT_EQ(list()->topLevelItemCount(), 5);
    // Numbering is redrawn after the delete: the fifth row shows N "5" next to login "8".
    EXPECT_EQ(row(4)[0], "5");
    EXPECT_EQ(row(4)[1], "8");
    EXPECT_EQ(onDisk(), left);
    // The deleted rows take the selection with them, so Delete turns off again.
    EXPECT_FALSE(enabled(ids::kDeleteButton));
}

TEST_F(StoredPasswordsPageTest, AddAppendsTheEntryAndSavesIt) {
    fill({named("first")});
    open();
    bool leftOpen = false;
    // The callback runs on the next modal dialog; leftOpen must stay false, which means the OK
    // click closed it.
    test::onNextModal(
        [](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), "Add/Modify Password");
            EXPECT_EQ(ui::readText(&d, record::kLoginBox), "");
            EXPECT_EQ(ui::readText(&d, record::kUrlBox), "") << "no stub to be stored";
            EXPECT_EQ(ui::control<QLineEdit>(&d, record::kUrlBox)->placeholderText(), "http://www.");
            EXPECT_TRUE(ui::readChecked(&d, record::kSamePasswordRadio));
            ui::writeText(&d, record::kLoginBox, "new one");
            // Only the encryption password is typed. Because the same-password radio is on by
            // default, it is stored for decryption too, as the expected record shows.
            ui::writeText(&d, record::kEncryptionPasswordBox, "secret");
            ui::writeText(&d, record::kUrlBox, "http://www.new.example");
            ui::control<QPushButton>(&d, record::kOkButton)->click();
        },
        &leftOpen);
    click(ids::kAddButton);
    EXPECT_FALSE(leftOpen);
    // New entries get neither default flag.
    const StoredPassword added{"new one", "secret", "secret", "http://www.new.example", "0", "0"};
    ASSERT_EQ(settings.storedPasswords.count(), 2);
    EXPECT_EQ(settings.storedPasswords.at(1), added);
    EXPECT_EQ(row(1)[1], "new one");
    EXPECT_EQ(onDisk(), (std::vector<StoredPassword>{named("first"), added}));

    // Cancelled: nothing changes.
    test::onNextModal([](QDialog& d) { ui::writeText(&d, record::kLoginBox, "never"); });
    // The callback never clicks OK, so the dialog ends without accepting and nothing is appended
    // or saved.
    click(ids::kAddButton);
    EXPECT_EQ(settings.storedPasswords.count(), 2);
}

TEST_F(StoredPasswordsPageTest, ModifyEditsTheUpperOfTheSelectedRowsAndDoubleClickModifiesToo) {
    fill({named("a"), named("b"), named("c"), named("d")});
    open();
    // Rows 3 and 1 are selected in that order; the upper one, row 1 ("b"), is the one edited,
    // whatever order the selection was made in.
    select({3, 1});
    test::onNextModal([](QDialog& d) {
        EXPECT_EQ(ui::readText(&d, record::kLoginBox), "b");
        ui::writeText(&d, record::kLoginBox, "b changed");
        ui::control<QPushButton>(&d, record::kOkButton)->click();
    });
    click(ids::kModifyButton);
    EXPECT_EQ(settings.storedPasswords.at(1).login, "b changed");
    EXPECT_EQ(settings.storedPasswords.at(3).login, "d");
    EXPECT_EQ(onDisk()[1].login, "b changed");

    select({2});
    test::onNextModal([](QDialog& d) {
        EXPECT_EQ(ui::readText(&d, record::kLoginBox), "c");
        ui::control<QPushButton>(&d, record::kCancelButton)->click();
    });
    QTreeWidgetItem* item = list()->topLevelItem(2);
    // The signal is emitted directly instead of simulating mouse clicks; Cancel must leave the
    // entry equal to named("c").
    emit list()->itemDoubleClicked(item, 1);
    EXPECT_EQ(settings.storedPasswords.at(2), named("c"));
}

TEST_F(StoredPasswordsPageTest, HeaderTooltipsCoverTheirColumnsAfterResizing) {
    open();
    CCustomList* custom = page->customList();
    ASSERT_NE(custom, nullptr);
    ASSERT_EQ(custom->columnCount(), 7);
    const char* tips[] = {"N",
                          "Name/Login",
                          "Password for encryption",
                          "Use as default password for encryption",
                          "Password for decryption",
                          "Use as default password for decryption",
                          "Url"};
    // The cumulative left edges are 0, 30, 180, 300, 350, 470 and 520, so x = 200 falls in column
    // 2, which covers 180..299.
    const int widths[] = {30, 150, 120, 50, 120, 50, 220};
    int x = 0;
    for (int c = 0; c < 7; ++c) {
        EXPECT_EQ(custom->toolText(c), tips[c]);
        EXPECT_EQ(custom->toolRect(c).left(), x) << c;
        EXPECT_EQ(custom->toolRect(c).width(), widths[c]) << c;
        x += widths[c];
    }
    EXPECT_EQ(custom->toolTipAt(QPoint(200, 5)), "Password for encryption");  // 180..299

    // Column 2 then starts at 30 + 250 = 280, so x = 200 falls in column 1 (30..279) and x = 300
    // in column 2 (280..399).
    list()->header()->resizeSection(1, 250);  // as the user drags the column's edge
    EXPECT_EQ(custom->toolRect(2).left(), 280);
    EXPECT_EQ(custom->toolTipAt(QPoint(200, 5)), "Name/Login");
    EXPECT_EQ(custom->toolTipAt(QPoint(300, 5)), "Password for encryption");
}

}  // namespace
}  // namespace svk
