/*
 * Shows the stored passwords as a multi-column list and edits them. fillList rebuilds every row
 * from settings_.storedPasswords and records the count and lock state it showed. showEvent
 * compares those records to rebuild only after the list changed elsewhere. updateSelection turns
 * the selected rows into list indices, kept in each row's number column, and enables the buttons
 * from the selection and lock state. add, modify and remove each pass through a dialog or
 * question, change the list, rebuild the view and then persist it.
 */
#include "pages/stored_passwords_page.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include "dialogs/owned_messages.h"
#include "dialogs/password_record_dialog.h"
#include "pages/custom_list.h"
#include "platform/message_seam.h"
#include "resources/templates/stored_passwords_page_template.h"
#include "store/app_settings.h"
#include "ui/text_codec.h"

namespace svk {

namespace ids = ui::stored_passwords_page;

namespace {

// Column indices in the order the columns are inserted in the constructor, so fillList can address
// cells by name.
enum Column { kNumber, kLogin, kEncryptionPassword, kEncryptionDefault, kDecryptionPassword, kDecryptionDefault, kUrl };

// Grid lines between the cells, as the report list draws them.
class GridLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base paint runs first, then lines on the cell's right and bottom edges; save and restore
    // keep the pen change from reaching later painting.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(option.palette.color(QPalette::Midlight));
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }
};

}  // namespace

// Keeps a reference to the settings, so they must live as long as the page.
CWindowStoredPasswords::CWindowStoredPasswords(QWidget* parent, AppSettings& settings)
    : CPageWindow(parent, ids::kDialogId, QSize(kMinimumWidth, kMinimumHeight)), settings_(settings) {
    // Initialisation.
    showPasswords_ = settings_.showStoredPasswords;
    if (QTreeWidget* l = list()) {
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        l->setSelectionBehavior(QAbstractItemView::SelectRows);
        l->setAllColumnsShowFocus(true);
        // The delegate is parented to the list, so Qt deletes it with the list.
        l->setItemDelegate(new GridLineDelegate(l));
        // The selection stays visible while the list has no focus.
        QPalette palette = l->palette();
        // Inactive colours copy the active ones, so the selection looks the same with or without
        // focus.
        for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
            palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
        l->setPalette(palette);
        customList_ = new CCustomList(l);
        // Columns are added in Column enum order, so the enum values index them.
        customList_->InsertColumn("N", Qt::AlignHCenter, 30, "N");
        customList_->InsertColumn("Name/Login", Qt::AlignLeft, 150, "Name/Login");
        customList_->InsertColumn("Encryption password", Qt::AlignLeft, 120, "Password for encryption");
        customList_->InsertColumn("Encrypt", Qt::AlignLeft, 50, "Use as default password for encryption");
        customList_->InsertColumn("Decryption password", Qt::AlignLeft, 120, "Password for decryption");
        customList_->InsertColumn("Decrypt", Qt::AlignLeft, 50, "Use as default password for decryption");
        customList_->InsertColumn("Url", Qt::AlignLeft, 220, "Url");
    }
    if (auto* note = qobject_cast<QLabel*>(item(ids::kLockedNote))) {
        note->setAlignment(Qt::AlignCenter);
        note->setMargin(12);
        note->setAutoFillBackground(true);
        note->setBackgroundRole(QPalette::Base);
    }
    // writeControls sets the check box from showPasswords_ before fillList masks or shows the
    // passwords by it.
    writeControls();
    fillList();
    updateSelection();
}

QTreeWidget* CWindowStoredPasswords::list() const { return ui::control<QTreeWidget>(this, ids::kList); }

void CWindowStoredPasswords::readControls() { showPasswords_ = ui::readChecked(this, ids::kShowPasswordsCheck); }

void CWindowStoredPasswords::writeControls() { ui::writeChecked(this, ids::kShowPasswordsCheck, showPasswords_); }

void CWindowStoredPasswords::Refresh() {
    QTreeWidget* l = list();
    // Repainting is held off while every row is rebuilt, then resumed once.
    if (l != nullptr) l->setUpdatesEnabled(false);
    fillList();
    updateSelection();
    if (l != nullptr) l->setUpdatesEnabled(true);
}

void CWindowStoredPasswords::fillList() {
    const StoredPasswordList& entries = settings_.storedPasswords;
    // showEvent compares these two records with the live list to decide whether to rebuild.
    shownCount_ = entries.count();
    shownLocked_ = entries.storeLocked;
    // A locked list is not an empty one: the note in its place says so and how to unlock it.
    ui::showControl(this, ids::kLockedNote, shownLocked_);
    ui::showControl(this, ids::kList, !shownLocked_);
    QTreeWidget* l = list();
    if (l == nullptr) return;
    // clear deletes the old items, so earlier row pointers are invalid afterwards.
    l->clear();
    const QString mask = QString::fromLatin1(kMask);
    const QString yes = QStringLiteral("Yes");
    QList<QTreeWidgetItem*> rows;
    rows.reserve(entries.count());
    for (int i = 0; i < entries.count(); ++i) {
        const StoredPassword& e = entries.at(i);
        auto* row = new QTreeWidgetItem;
        // UserRole holds the 0-based list index, and the text is 1-based; the third entry stores 2
        // and shows "3".
        row->setData(kNumber, Qt::UserRole, i);
        row->setText(kNumber, QString::number(i + 1));
        row->setTextAlignment(kNumber, Qt::AlignHCenter | Qt::AlignVCenter);
        row->setText(kLogin, ui::toQString(e.login));
        // Unless the user chose to show passwords, both password columns show kMask.
        row->setText(kEncryptionPassword, showPasswords_ ? ui::toQString(e.encryptionPassword) : mask);
        row->setText(kEncryptionDefault, e.isDefaultForEncryption() ? yes : QString());
        row->setText(kDecryptionPassword, showPasswords_ ? ui::toQString(e.decryptionPassword) : mask);
        row->setText(kDecryptionDefault, e.isDefaultForDecryption() ? yes : QString());
        row->setText(kUrl, ui::toQString(e.url));
        rows.append(row);
    }
    // All rows are added in one call, in list order.
    l->addTopLevelItems(rows);
}

void CWindowStoredPasswords::updateSelection() {
    selected_.clear();
    if (QTreeWidget* l = list()) {
        for (int row = 0; row < l->topLevelItemCount(); ++row) {
            QTreeWidgetItem* item = l->topLevelItem(row);
            // Rows are scanned top to bottom and fillList adds them in list order, so selected_ is
            // ascending; remove depends on this.
            if (item->isSelected()) selected_.push_back(item->data(kNumber, Qt::UserRole).toInt());
        }
    }
    const bool locked = settings_.storedPasswords.storeLocked;
    const bool any = !selected_.empty();
    // Add needs only an unlocked list; Modify and Delete also need a selection.
    ui::enableControl(this, ids::kAddButton, !locked);
    // Nothing to show while locked: the box waits for the unlock.
    ui::enableControl(this, ids::kShowPasswordsCheck, !locked);
    ui::enableControl(this, ids::kModifyButton, any && !locked);
    ui::enableControl(this, ids::kDeleteButton, any && !locked);
}

void CWindowStoredPasswords::onCommand(int id, int notification) {
    if (id == ids::kList) {
        // The list sends selection and double-click notifications and returns before the
        // click-only commands below.
        if (notification == ui::kNotifySelChange) updateSelection();
        // A double-click on a row edits it, as "Modify" would.
        if (notification == ui::kNotifyDoubleClicked && !settings_.storedPasswords.storeLocked) modify();
        return;
    }
    if (notification != ui::kNotifyClicked) return;
    const bool locked = settings_.storedPasswords.storeLocked;
    switch (id) {
    case ids::kShowPasswordsCheck:
        readControls();
        // The setting changes at once, without Apply, and the rows are rebuilt masked or shown.
        settings_.showStoredPasswords = showPasswords_;
        fillList();
        updateSelection();
        break;
    case ids::kAddButton:
        if (!locked) add();
        break;
    case ids::kModifyButton:
        if (!locked) modify();
        break;
    case ids::kDeleteButton:
        if (!locked) remove();
        break;
    default: break;
    }
}

void CWindowStoredPasswords::add() {
    // The address starts empty: a stub left alone would be stored and exported as an address. The
    // box shows the hint instead.
    StoredPassword fresh;
    CWindowSavedValue dialog(settings_, fresh, this);
    if (dialog.exec() != QDialog::Accepted) return;
    StoredPasswordList& entries = settings_.storedPasswords;
    // The entry is taken from the dialog, not from fresh, and the view is rebuilt before the list
    // is persisted.
    entries.append(dialog.entry());
    fillList();
    updateSelection();
    entries.persistStoredPasswords();
}

void CWindowStoredPasswords::modify() {
    if (selected_.empty()) return;
    // Only the first selected row is edited.
    currentIndex_ = selected_.front();
    StoredPasswordList& entries = settings_.storedPasswords;
    // The index could be out of range if the list changed after the selection was recorded.
    if (currentIndex_ < 0 || currentIndex_ >= entries.count()) return;
    CWindowSavedValue dialog(settings_, entries.at(currentIndex_), this, currentIndex_);
    if (dialog.exec() != QDialog::Accepted) return;
    entries.replace(currentIndex_, dialog.entry());
    fillList();
    updateSelection();
    entries.persistStoredPasswords();
}

void CWindowStoredPasswords::remove() {
    const int k = static_cast<int>(selected_.size());
    if (k == 0) return;
    if (!AskOwnedYesNo(this, "Warning", "", "Are you sure you want to delete " + std::to_string(k) + " record(s)?",
                       kIconQuestion))
        return;
    StoredPasswordList& entries = settings_.storedPasswords;
    // Ascending indices: every removal moves the entries after it up by one.
    for (int j = 0; j < k; ++j) entries.remove(selected_[static_cast<std::size_t>(j)] - j);
    fillList();
    updateSelection();
    entries.persistStoredPasswords();
}

void CWindowStoredPasswords::showEvent(QShowEvent* event) {
    CPageWindow::showEvent(event);
    const StoredPasswordList& entries = settings_.storedPasswords;
    // Rebuilds only when the count or lock state differ from what fillList last showed; an edit
    // that keeps the count isn't caught here.
    if (entries.count() != shownCount_ || entries.storeLocked != shownLocked_) Refresh();
}

void CWindowStoredPasswords::resizeEvent(QResizeEvent* event) {
    CPageWindow::resizeEvent(event);
    const int w = event->size().width();
    const int h = event->size().height();
    auto place = [this](int id, int x, int y, int cx, int cy) {
        if (QWidget* c = item(id)) c->setGeometry(x, y, cx, cy);
    };
    // The check box keeps its place.
    place(ids::kList, 4, 33, w - 21, h - 120);
    place(ids::kLockedNote, 4, 33, w - 21, h - 120);
    place(ids::kGroupBox, 2, 0, w - 15, h - 10);
    place(ids::kAddButton, 8, h - 85, 134, 25);
    place(ids::kModifyButton, (w - 5) / 2 - 73, h - 85, 134, 25);
    // Delete sits right-aligned; for a width of 500 its left edge is 346.
    place(ids::kDeleteButton, w - 154, h - 85, 134, 25);
}

}  // namespace svk
