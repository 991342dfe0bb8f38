#include "page_services/file_chooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>
#include <algorithm>

#include "ui/text_codec.h"

namespace svk {

namespace {

// The filters the pages offer, in their order. "*" rather than "*.*": on this platform many files
// have no dot in their name.
const QString kFilters = QStringLiteral("All Files (*);;Text (*.txt);;Word (*.doc);;Excel (*.xls)");

// The detail view's columns at the width of what they hold (sizes, types and dates were cut), the
// names taking what is left; the dialog as wide as that needs, within the screen. A desktop's own
// dialog (a platform theme's) lays itself out.
void showWholeColumns(QFileDialog& dialog) {
    dialog.setViewMode(QFileDialog::Detail);
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (view == nullptr) return;
    QHeaderView* header = view->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    const QRect screen = dialog.screen() != nullptr ? dialog.screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    dialog.resize(std::min(screen.width() - 40, std::max(dialog.width(), 820)),
                  std::min(screen.height() - 80, std::max(dialog.height(), 480)));
}

}  // namespace

QString QtFileChooser::startFolder() const {
    if (!lastFolder_.isEmpty() && QFileInfo(lastFolder_).isDir()) return lastFolder_;
    return QDir::homePath();
}

std::optional<std::string> QtFileChooser::run(QWidget* owner, bool forWriting) {
    QFileDialog dialog(owner);
    dialog.setAcceptMode(forWriting ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setNameFilter(kFilters);
    // The page asks about overwriting itself, after "Encrypt"/"Decrypt".
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDirectory(startFolder());
    showWholeColumns(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString chosen = dialog.selectedFiles().front();
    lastFolder_ = QFileInfo(chosen).absolutePath();
    return ui::toBytes(chosen);
}

std::optional<std::string> QtFileChooser::chooseSourceFile(QWidget* owner) { return run(owner, false); }

std::optional<std::string> QtFileChooser::chooseTargetFile(QWidget* owner) { return run(owner, true); }

}  // namespace svk
