// The file dialogs behind the seam, as Qt shows them: where they open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTimer>
#include <ostream>

#include "tests/support/test_paths.h"
#include "ui/file_dialogs.h"

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace svk::ui {
namespace {

// The program works in its installation folder, beside settings.dat and forms.dat; the open
// dialog must not show that folder but the user's home.
TEST(FileDialogs, OpenStartsInTheHomeFolderNotInTheWorkingFolder) {
    test::TempDir installation;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(installation.path())));
    QString shown;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        shown = dialog->directory().absolutePath();
        dialog->reject();
    });
    const QString chosen = askOpenFileName(nullptr, QStringLiteral("Import passwords"), QStringLiteral("CSV files (*.csv)"));
    QDir::setCurrent(before);
    EXPECT_TRUE(chosen.isEmpty());
    EXPECT_EQ(shown, QDir(QDir::homePath()).absolutePath());
}

}  // namespace
}  // namespace svk::ui
