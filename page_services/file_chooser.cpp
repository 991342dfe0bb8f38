#include "page_services/file_chooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "ui/text_codec.h"

namespace svk {

namespace {

// The filters the pages offer, in their order. "*" rather than "*.*": on this platform many files
// have no dot in their name.
const QString kFilters = QStringLiteral("All Files (*);;Text (*.txt);;Word (*.doc);;Excel (*.xls)");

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
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString chosen = dialog.selectedFiles().front();
    lastFolder_ = QFileInfo(chosen).absolutePath();
    return ui::toBytes(chosen);
}

std::optional<std::string> QtFileChooser::chooseSourceFile(QWidget* owner) { return run(owner, false); }

std::optional<std::string> QtFileChooser::chooseTargetFile(QWidget* owner) { return run(owner, true); }

}  // namespace svk
