/*
 * Offers to unlock the stored-password list while it is locked, and reports whether the list is
 * open afterwards. When the box message seam is installed, the question appears in the program's
 * own answer box with its buttons relabelled; otherwise it goes through the plain AskYesNo. After
 * Unlock, an unlocker installed with installStoreUnlocker does the work. Without one, a password
 * dialog runs here, and success also requires the store to be unlocked once that dialog closes.
 */
#include "dialogs/store_unlock_offer.h"

#include <QPointer>

#include "dialogs/answer_box.h"
#include "dialogs/box_message_seam.h"
#include "dialogs/check_password.h"
#include "platform/message_seam.h"
#include "platform/product_name.h"
#include "store/app_settings.h"

namespace svk {

namespace {

std::function<bool()>& installedUnlocker() {
    static std::function<bool()> unlock;
    return unlock;
}

bool askUnlock(QWidget* owner) {
    if (dynamic_cast<ui::BoxMessageSeam*>(installedMessageSeam()) == nullptr)
        return AskYesNo(kProductName, "", kStoreLockedText, kIconQuestion);
    QPointer<ui::CAnswerBox> box = new ui::CAnswerBox(owner, kProductName, "", kStoreLockedText, kIconQuestion);
    box->yesButton()->setText(QStringLiteral("Unlock"));
    box->yesButton()->setAccessibleName(QStringLiteral("Unlock"));
    box->noButton()->setText(QStringLiteral("Cancel"));
    box->noButton()->setAccessibleName(QStringLiteral("Cancel"));
    const bool unlock = box->exec() == ui::kBoxResultOk;
    delete box;  // null when the owner took it along
    return unlock;
}

}  // namespace

void installStoreUnlocker(std::function<bool()> unlock) { installedUnlocker() = std::move(unlock); }

bool offerStoreUnlock(QWidget* owner, AppSettings& settings) {
    if (!settings.storedPasswords.storeLocked) return true;
    if (!askUnlock(owner)) return false;
    if (installedUnlocker()) return installedUnlocker()();
    CCheckPassword dialog(settings, UnlockPurpose::StoredPasswords, owner);
    return dialog.exec() == QDialog::Accepted && !settings.storedPasswords.storeLocked;
}

}  // namespace svk
