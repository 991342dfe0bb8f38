#pragma once
// The pages' "Browse" dialogs behind a seam: the desktop program shows Qt's file dialogs, tests
// answer with a path (or a cancel).
#include <QString>
#include <optional>
#include <string>

class QWidget;

namespace svk {

class FileChooser {
public:
    virtual ~FileChooser() = default;
    // A file to read; nullopt when cancelled. Paths are 8-bit (UTF-8) texts.
    virtual std::optional<std::string> chooseSourceFile(QWidget* owner) = 0;
    // A file to write; the page itself asks before overwriting.
    virtual std::optional<std::string> chooseTargetFile(QWidget* owner) = 0;
};

// Qt's file dialogs: "All Files (*)" first (it matches names without a dot too), then the text,
// Word and Excel filters; the folder must exist, the file need not. Each opens in the folder of
// the last file chosen through this object (the user's home before that, or when that folder is
// gone), never in the program's working folder, which holds its data files.
class QtFileChooser : public FileChooser {
public:
    std::optional<std::string> chooseSourceFile(QWidget* owner) override;
    std::optional<std::string> chooseTargetFile(QWidget* owner) override;

    // Where the next dialog opens.
    QString startFolder() const;

private:
    std::optional<std::string> run(QWidget* owner, bool forWriting);

    QString lastFolder_;
};

}  // namespace svk
