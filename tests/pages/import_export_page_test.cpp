// The Import/Export page: import through the file dialog with its report and the save, a file
// that is not an export, cancelling, export after the plain-text warning in the chosen format, and
// the lock.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <deque>

#include "pages/import_export_page.h"
#include "platform/core/files.h"
#include "resources/templates/import_export_page_template.h"
#include "store/app_settings.h"
#include "store/forms_file.h"
#include "store/password_exchange.h"
#include "tests/support/recording_seam.h"
#include "tests/support/test_paths.h"
#include "ui/dialog_builder.h"
#include "ui/file_dialogs.h"

namespace svk {
namespace {

namespace ids = ui::import_export_page;

// Answers the file dialogs from a script and records what was asked.
class ScriptedFileDialogs : public ui::FileDialogSeam {
public:
    // Installs itself as the file-dialog seam and keeps the one it replaced, so the destructor
    // puts that one back when the fixture ends.
    ScriptedFileDialogs() { previous_ = ui::installFileDialogSeam(this); }
    ~ScriptedFileDialogs() override { ui::installFileDialogSeam(previous_); }
    // Open and save dialogs share one script. Each recorded caption lets a test check which dialog
    // was asked for, and whether any was.
    QString openFileName(QWidget*, const QString& caption, const QString&) override { return next(caption); }
    QString saveFileName(QWidget*, const QString& caption, const QString&, const QString&) override {
        return next(caption);
    }
    std::deque<std::string> answers;
    std::vector<QString> asked;

private:
    // The caption is recorded before the queue is checked, so a cancelled dialog still counts as
    // asked. An empty queue returns an empty QString, which the tests use as a cancelled dialog.
    QString next(const QString& caption) {
        asked.push_back(caption);
        if (answers.empty()) return {};
        QString answer = QString::fromStdString(answers.front());
        answers.pop_front();
        return answer;
    }
    ui::FileDialogSeam* previous_ = nullptr;
};

// Members are built in declaration order and the page only in the constructor body, after the
// seams and settings exist. Because members are destroyed in reverse order, the page goes before
// the seams it used are uninstalled.
class ImportExportPageTest : public ::testing::Test {
protected:
    ImportExportPageTest() {
        // With the data folder inside the temporary directory, the store file the import saves
        // (settings.storePath) is written there and can be read back.
        settings.setDataFolder(dir.path() + "/");
        settings.storedPasswords.decideStoreMode();
        // One record is kept beforehand, so an import of two records gives a count of 3, and an
        // export writes exactly that one record.
        settings.storedPasswords.append({"kept", "k", "k", "", "1", "0"});
        page = std::make_unique<CWindowImportExport>(nullptr, settings);
    }
    // The button is looked up by its template id. QPushButton::click() emits the click at once, so
    // the page's handler has run when this returns.
    void click(int id) { ui::control<QPushButton>(page.get(), id)->click(); }
    std::string fixture(const char* name) const { return test::testDataDir() + "/csv/" + name; }

    test::TempDir dir;
    test::RecordingSeam seam;
    ScriptedFileDialogs files;
    AppSettings settings;
    std::unique_ptr<CWindowImportExport> page;
};

TEST_F(ImportExportPageTest, ImportReportsTheCountsSavesAndTellsTheList) {
    QSignalSpy changed(page.get(), &CWindowImportExport::storedPasswordsChanged);
    // The chrome.csv fixture gives two usable records and one without a password. Added to the one
    // kept record, that gives the 3 checked below.
    files.answers = {fixture("chrome.csv")};
    click(ids::kImportButton);
    EXPECT_EQ(files.asked, std::vector<QString>{"Import passwords"});
    ASSERT_EQ(seam.messages().size(), 1u);
    EXPECT_EQ(seam.messages()[0].caption, "Silvervaultkeeperstudio");
    EXPECT_EQ(seam.messages()[0].text, "2 record(s) imported, 1 skipped: 1 without a password. The notes of 1 "
                                       "record(s) were left out: the stored passwords have no place for notes.");
    ASSERT_EQ(settings.storedPasswords.count(), 3);
    // Index 0 is the kept record, so index 1 is the first imported one; its login joins the site
    // and the user name as shown.
    EXPECT_EQ(settings.storedPasswords.at(1).login, "example.com (carol)");
    // The store file on disk, parsed as plain forms, equals the list in memory, which shows the
    // import was saved.
    EXPECT_EQ(readPlainForms(test::readFileBytes(settings.storePath)).entries, settings.storedPasswords.entries());
    EXPECT_EQ(changed.count(), 1);

    // A file that is not an export, and a cancelled dialog, change nothing.
    seam.clear();
    // The unterminated file brings only an "Error" box. The list and the signal count stay as they
    // were.
    files.answers = {fixture("unterminated.csv")};
    click(ids::kImportButton);
    ASSERT_EQ(seam.messages().size(), 1u);
    EXPECT_EQ(seam.messages()[0].caption, "Error");
    // The answer queue is empty, so the dialog returns an empty name: no new message appears and
    // nothing changes.
    click(ids::kImportButton);  // no answer: cancelled
    EXPECT_EQ(seam.messages().size(), 1u);
    EXPECT_EQ(settings.storedPasswords.count(), 3);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(ImportExportPageTest, ExportAsksFirstAndWritesAFileOnlyItsOwnerReads) {
    const std::string target = dir.file("out.csv");
    files.answers = {target};
    // A file answer is queued, but the warning is answered No. The answer stays unused and is
    // taken by the second click below.
    seam.queueAnswer(false);
    click(ids::kExportButton);
    ASSERT_EQ(seam.messages().size(), 1u);
    EXPECT_TRUE(seam.messages()[0].question);
    EXPECT_EQ(seam.messages()[0].caption, "Warning");
    EXPECT_EQ(seam.messages()[0].text, kExportPlainTextQuestion);
    EXPECT_EQ(seam.messages()[0].icon, 202);
    // The warning comes before the save dialog, so No ends the export without any dialog caption
    // being recorded.
    EXPECT_TRUE(files.asked.empty());  // No: not even the file is asked
    EXPECT_FALSE(pathExists(target));

    seam.clear();
    seam.queueAnswer(true);
    click(ids::kExportButton);
    EXPECT_EQ(files.asked, std::vector<QString>{"Export passwords"});
    ASSERT_TRUE(pathExists(target));
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // Masking with 0777 keeps only the permission bits; 0600 means the owner alone may read and
    // write the file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(seam.texts().back(), "1 record(s) exported to \"" + target + "\".");
    // The kept record in this program's own format, with its empty URL field.
    EXPECT_NE(test::readFileBytes(target).find("kept,k,k,,1,0"), std::string::npos);
}

TEST_F(ImportExportPageTest, TheFormatChosenInTheListIsWritten) {
    auto* formats = ui::control<QComboBox>(page.get(), ids::kFormatCombo);
    ASSERT_NE(formats, nullptr);
    EXPECT_EQ(formats->accessibleName(), "Export format");
    // The rows follow the combo's order: this program's format with a header and CR LF line ends,
    // a fully quoted layout with LF, and the browser layout with LF.
    const struct {
        QString choice;
        std::string bytes;
    } cases[] = {
        {"This program", "login,encryptionPassword,decryptionPassword,url,defaultForEncryption,defaultForDecryption"
                         "\r\nkept,k,k,,1,0\r\n"},
        {"Password managers (KeePass, KeePassXC and others)",
         "\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\"\n"
         "\"Silvervaultkeeperstudio\",\"kept\",\"kept\",\"k\",\"\",\"\"\n"},
        {"Browsers (Chrome, Chromium, Edge and others)", "name,url,username,password\nkept,,kept,k\n"},
    };
    // The count is checked against the table, so the loop covers every choice and none goes
    // unchecked.
    ASSERT_EQ(formats->count(), static_cast<int>(std::size(cases)));
    EXPECT_EQ(formats->currentIndex(), 0);  // ours unless another is chosen
    for (int i = 0; i < formats->count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(formats->itemText(i), cases[i].choice);
        formats->setCurrentIndex(i);
        // Each format goes to its own file (out0.csv, out1.csv, ...), so an earlier export cannot
        // satisfy a later comparison.
        const std::string target = dir.file("out" + std::to_string(i) + ".csv");
        files.answers = {target};
        // Each export asks the plain-text question again, so a Yes is queued every time.
        seam.queueAnswer(true);
        click(ids::kExportButton);
        // The bytes are compared exactly, so line endings and quoting are part of each format.
        EXPECT_EQ(test::readFileBytes(target), cases[i].bytes);
    }
}

TEST_F(ImportExportPageTest, LockedListNeitherImportsNorExports) {
    // The lock flag is set directly on the list; Refresh() is what carries it to the enabled state
    // of the controls.
    settings.storedPasswords.storeLocked = true;
    page->Refresh();
    EXPECT_FALSE(page->item(ids::kImportButton)->isEnabled());
    EXPECT_FALSE(page->item(ids::kExportButton)->isEnabled());
    EXPECT_FALSE(page->item(ids::kFormatCombo)->isEnabled());
    files.answers = {fixture("chrome.csv")};
    // Enabling the button again lets the click reach the page, which must still refuse on its own:
    // no dialog is asked and the count stays 1.
    ui::enableControl(page.get(), ids::kImportButton, true);  // even if a click got through
    click(ids::kImportButton);
    EXPECT_TRUE(files.asked.empty());
    EXPECT_EQ(settings.storedPasswords.count(), 1);

    settings.storedPasswords.storeLocked = false;
    // After the unlock it is show(), not Refresh(), that the test relies on to enable both buttons
    // again.
    page->show();  // shown again after the unlock
    EXPECT_TRUE(page->item(ids::kImportButton)->isEnabled());
    EXPECT_TRUE(page->item(ids::kExportButton)->isEnabled());
}

}  // namespace
}  // namespace svk
