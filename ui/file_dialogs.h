#pragma once
// The common file dialogs behind a seam: pages ask for a file name through here; tests install a
// seam that answers from a script instead of showing a dialog.
#include <QString>

class QWidget;

namespace svk::ui {

class FileDialogSeam {
public:
    virtual ~FileDialogSeam() = default;
    // The chosen existing file, or an empty text when the user cancelled.
    virtual QString openFileName(QWidget* owner, const QString& caption, const QString& filter) = 0;
    // The chosen file to write (an existing one only after the user agreed to replace it), or an
    // empty text when the user cancelled.
    virtual QString saveFileName(QWidget* owner, const QString& caption, const QString& suggestedPath,
                                 const QString& filter) = 0;
};

// Installs the seam used from now on (nullptr: Qt's file dialogs). Returns the one installed
// before, so a scope can restore it.
FileDialogSeam* installFileDialogSeam(FileDialogSeam* seam);

QString askOpenFileName(QWidget* owner, const QString& caption, const QString& filter);
QString askSaveFileName(QWidget* owner, const QString& caption, const QString& suggestedPath, const QString& filter);

}  // namespace svk::ui
