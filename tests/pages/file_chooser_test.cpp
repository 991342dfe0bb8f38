// The pages' "Browse" dialogs: they open in the user's home, then in the folder of the last file
// chosen (home again once that folder is gone), never in the program's working folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <filesystem>
#include <fstream>

#include "page_services/file_chooser.h"
#include "tests/support/modal_steps.h"
#include "tests/support/qt_waiting.h"
#include "tests/support/test_paths.h"

namespace svk {
namespace {

class FileChooserTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedHome_ = qgetenv("HOME");
        qputenv("HOME", QByteArray::fromStdString(home.path()));
        // Where the desktop program runs from: its data files lie here.
        savedWorking_ = QDir::currentPath();
        QDir::setCurrent(QString::fromStdString(installation.path()));
    }
    void TearDown() override {
        QDir::setCurrent(savedWorking_);
        qputenv("HOME", savedHome_);
    }

    // Opens a Browse dialog; records the folder it shows and picks `pick` (nothing: cancels).
    std::optional<std::string> browse(bool forWriting, const std::string& pick, QString& shownFolder) {
        test::onNextModal([&](QDialog& d) {
            auto* dialog = qobject_cast<QFileDialog*>(&d);
            ASSERT_NE(dialog, nullptr);
            shownFolder = dialog->directory().absolutePath();
            if (pick.empty()) return;
            dialog->selectFile(QString::fromStdString(pick));
            d.accept();  // as "Open"/"Save" does
        });
        return forWriting ? chooser.chooseTargetFile(nullptr) : chooser.chooseSourceFile(nullptr);
    }

    test::TempDir home, installation, documents;
    QtFileChooser chooser;

private:
    QByteArray savedHome_;
    QString savedWorking_;
};

TEST_F(FileChooserTest, OpensAtHomeThenWhereTheLastFileWasChosen) {
    const QString homeFolder = QDir(QString::fromStdString(home.path())).absolutePath();
    const QString documentsFolder = QDir(QString::fromStdString(documents.path())).absolutePath();
    QString shown;

    EXPECT_FALSE(browse(false, "", shown).has_value());
    EXPECT_EQ(shown, homeFolder) << "not the installation folder";

    const std::string report = documents.file("report.txt");
    const auto chosen = browse(false, report, shown);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, report);
    EXPECT_EQ(chooser.startFolder(), documentsFolder);

    // The target's dialog follows; a cancel keeps the folder.
    EXPECT_FALSE(browse(true, "", shown).has_value());
    EXPECT_EQ(shown, documentsFolder);
    EXPECT_EQ(chooser.startFolder(), documentsFolder);

    std::filesystem::remove_all(documents.path());
    EXPECT_EQ(chooser.startFolder(), homeFolder) << "a folder that is gone gives way to home";
}

// Sizes, types and dates were cut ("pla...ent", "17 Dec...:19:44"): each detail column is at
// least as wide as what it shows.
TEST_F(FileChooserTest, TheDetailColumnsShowWholeSizesTypesAndDates) {
    for (const char* name : {"a letter with a rather long name.txt", "notes.txt", "archive.tar.gz"})
        std::ofstream(home.file(name)) << std::string(3000, 'x');
    bool looked = false;
    test::onNextModal([&](QDialog& d) {
        auto* view = d.findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(test::waitUntil([&] {
            QApplication::processEvents();
            return view->model()->rowCount(view->rootIndex()) >= 3;
        }));
        QApplication::processEvents();
        // Through the base, where the width a column's contents want is public.
        const QAbstractItemView* items = view;
        for (int column = 1; column < view->header()->count(); ++column) {
            if (view->header()->isSectionHidden(column)) continue;
            EXPECT_GE(view->header()->sectionSize(column), items->sizeHintForColumn(column)) << "column " << column;
        }
        looked = true;
        d.reject();
    });
    EXPECT_FALSE(chooser.chooseSourceFile(nullptr).has_value());
    EXPECT_TRUE(looked);
}

}  // namespace
}  // namespace svk
