/*
 * Builds the message box on the common layout and adds one default "Ok" button that ends it with
 * kBoxResultOk.
 */
#include "dialogs/message_box.h"

#include "resources/dialog_templates.h"

namespace svk::ui {

namespace {
constexpr Qt::WindowFlags kModalBoxFlags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                           Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint;
constexpr int kOkId = 1;
}  // namespace

CMessageBox::CMessageBox(QWidget* owner, const std::string& caption, const std::string& groupTitle,
                         const std::string& text, int icon)
    : CCommonBox(owner, kTemplateMessageBox, kMessageBoxGeometry, caption, groupTitle, text, icon, kModalBoxFlags),
      ok_(new QPushButton(QStringLiteral("Ok"), this)) {
    setControlId(ok_, kOkId);
    ok_->setDefault(true);
    // The button row starts 5 pixels under the frame's bottom (h + 30) and is 20 high; QRect
    // corners are inclusive, hence the -1.
    ok_->setGeometry(QRect(QPoint(100, textHeight() + 35), QPoint(235 - 1, textHeight() + 55 - 1)));
    ok_->setFocus();
    connect(ok_, &QPushButton::clicked, this, [this] { done(kBoxResultOk); });
}

// Escape and the close box end here.
void CMessageBox::reject() { done(kBoxResultCancel); }

}  // namespace svk::ui
