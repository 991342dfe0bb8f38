/*
 * Builds a modeless wait box without buttons from the wait-box template and lets its owner change
 * the title and text in place. setText writes into the text area that CCommonBox provides, so the
 * size computed at construction is not recalculated.
 */
#include "dialogs/wait_box.h"

#include "resources/dialog_templates.h"
#include "ui/text_codec.h"

namespace svk::ui {

namespace {
// A plain window with caption and system menu, modeless.
constexpr Qt::WindowFlags kWaitBoxFlags =
    Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
}  // namespace

CWaitBox::CWaitBox(QWidget* owner, const std::string& caption, const std::string& groupTitle,
                   const std::string& text, int icon)
    : CCommonBox(owner, kTemplateWaitBox, kWaitBoxGeometry, caption, groupTitle, text, icon, kWaitBoxFlags) {
    setModal(false);
}

void CWaitBox::setCaption(const std::string& caption) { setWindowTitle(toQString(caption)); }

void CWaitBox::setText(const std::string& text) { textArea()->setText(toQString(text)); }

}  // namespace svk::ui
