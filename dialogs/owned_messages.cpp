/*
 * Routes owned messages and questions by the kind of message seam installed. With the program's
 * box seam they go to its own boxes over the owner; with any other seam they go to the owner-less
 * functions. ShowPlainMessage uses the desktop QMessageBox instead, captioned with the program's
 * name.
 */
#include "dialogs/owned_messages.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

#include "dialogs/box_message_seam.h"
#include "dialogs/show_message.h"
#include "dialogs/window_placement.h"
#include "platform/message_seam.h"
#include "ui/text_codec.h"

namespace svk {

namespace {

// True only when the installed seam is a BoxMessageSeam or derives from one; a null seam gives
// false.
bool boxesInstalled() { return dynamic_cast<ui::BoxMessageSeam*>(installedMessageSeam()) != nullptr; }

// The desktop's message box, placed as the program's own boxes are: it has its final size only
// once its own show handling ran, and it is not on the screen yet then.
class PlainMessageBox : public QMessageBox {
public:
    PlainMessageBox(const QString& caption, const QString& text, QWidget* owner)
        : QMessageBox(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, owner) {}

protected:
    void showEvent(QShowEvent* event) override {
        // The base handling runs first so the box has its final size before it is centred.
        QMessageBox::showEvent(event);
        ui::centreBoxOver(this, parentWidget());
    }
};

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
    // completeBaseName drops only the last suffix: "/opt/app/tool.bin.exe" gives "tool.bin". The
    // fixed name is used when no executable path is known.
    return ui::toBytes(path.isEmpty() ? QStringLiteral("silvervaultkeeperstudio") : QFileInfo(path).completeBaseName());
}

void ShowPlainMessage(QWidget* owner, const std::string& text) {
    if (!boxesInstalled()) {
        // A recording seam gets the plain message as an owner-less one, with an empty group title
        // and icon 0.
        ShowMessage(programName(), "", text, 0);
        return;
    }
    PlainMessageBox box(ui::toQString(programName()), ui::toQString(text), owner);
    box.exec();
}

}  // namespace svk
