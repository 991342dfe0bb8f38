#include "ui/file_dialogs.h"

#include <QDir>
#include <QFileDialog>

namespace svk::ui {

namespace {

// User-interface thread only, like the dialogs themselves.
FileDialogSeam* g_fileDialogSeam = nullptr;

}  // namespace

FileDialogSeam* installFileDialogSeam(FileDialogSeam* seam) {
    FileDialogSeam* previous = g_fileDialogSeam;
    g_fileDialogSeam = seam;
    return previous;
}

QString askOpenFileName(QWidget* owner, const QString& caption, const QString& filter) {
    if (g_fileDialogSeam != nullptr) return g_fileDialogSeam->openFileName(owner, caption, filter);
    // In the user's home: never in the working folder, which holds the program's data files.
    return QFileDialog::getOpenFileName(owner, caption, QDir::homePath(), filter);
}

QString askSaveFileName(QWidget* owner, const QString& caption, const QString& suggestedPath, const QString& filter) {
    if (g_fileDialogSeam != nullptr) return g_fileDialogSeam->saveFileName(owner, caption, suggestedPath, filter);
    return QFileDialog::getSaveFileName(owner, caption, suggestedPath, filter);
}

}  // namespace svk::ui
