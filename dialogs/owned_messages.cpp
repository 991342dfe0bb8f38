#include "dialogs/owned_messages.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

#include "dialogs/box_message_seam.h"
#include "dialogs/show_message.h"
#include "platform/message_seam.h"
#include "ui/text_codec.h"

namespace svk {

namespace {

bool boxesInstalled() { return dynamic_cast<ui::BoxMessageSeam*>(installedMessageSeam()) != nullptr; }

}  // namespace

void ShowOwnedMessage(QWidget* owner, const std::string& caption, const std::string& groupTitle,
                      const std::string& text, int icon) {
    if (boxesInstalled())
        ui::ShowMessage(owner, caption, groupTitle, text, icon);
    else
        ShowMessage(caption, groupTitle, text, icon);
}

bool AskOwnedYesNo(QWidget* owner, const std::string& caption, const std::string& groupTitle,
                   const std::string& text, int icon) {
    if (boxesInstalled()) return ui::AskYesNo(owner, caption, groupTitle, text, icon);
    return AskYesNo(caption, groupTitle, text, icon);
}

std::string programName() {
    const QString path = QCoreApplication::applicationFilePath();
    return ui::toBytes(path.isEmpty() ? QStringLiteral("silvervaultkeeperstudio") : QFileInfo(path).completeBaseName());
}

void ShowPlainMessage(QWidget* owner, const std::string& text) {
    if (!boxesInstalled()) {
        ShowMessage(programName(), "", text, 0);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, ui::toQString(programName()), ui::toQString(text), QMessageBox::Ok, owner);
    box.exec();
}

}  // namespace svk
