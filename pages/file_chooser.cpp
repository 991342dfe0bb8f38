#include "pages/file_chooser.h"

#include <QFileDialog>

#include "ui/text_codec.h"

namespace svk {

namespace {

// The filters the pages offer, in their order. "*" rather than "*.*": on this platform many files
// have no dot in their name.
const QString kFilters = QStringLiteral("All Files (*);;Text (*.txt);;Word (*.doc);;Excel (*.xls)");

std::optional<std::string> run(QWidget* owner, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(owner);
    dialog.setAcceptMode(mode);
    dialog.setNameFilter(kFilters);
    // The page asks about overwriting itself, after "Encrypt"/"Decrypt".
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return ui::toBytes(dialog.selectedFiles().front());
}

}  // namespace

std::optional<std::string> QtFileChooser::chooseSourceFile(QWidget* owner) {
    return run(owner, QFileDialog::AcceptOpen);
}

std::optional<std::string> QtFileChooser::chooseTargetFile(QWidget* owner) {
    return run(owner, QFileDialog::AcceptSave);
}

}  // namespace svk
