/*
 * Builds the question box from its template, places its two buttons under the text, and turns
 * clicks, Escape and the close box into the box's result.
 */
#include "dialogs/answer_box.h"

#include "resources/dialog_templates.h"

namespace svk::ui {

namespace {
constexpr Qt::WindowFlags kModalBoxFlags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                           Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint;
constexpr int kYesButtonId = 1;
constexpr int kNoButtonId = 2;
}  // namespace

CAnswerBox::CAnswerBox(QWidget* owner, const std::string& caption, const std::string& groupTitle,
                       const std::string& text, int icon)
    : CCommonBox(owner, kTemplateAnswerBox, kAnswerBoxGeometry, caption, groupTitle, text, icon, kModalBoxFlags) {
    // The buttons sit 35 pixels below the text, so a longer text moves them down with it.
    const int y = textHeight() + 35;
    if (QPushButton* yes = yesButton()) yes->setGeometry(5, y, 100, 20);
    if (QPushButton* no = noButton()) {
        no->setGeometry(190, y, 100, 20);
        no->setDefault(true);
        no->setFocus();  // Enter answers No
    }
}

QPushButton* CAnswerBox::yesButton() const { return control<QPushButton>(this, kYesButtonId); }
QPushButton* CAnswerBox::noButton() const { return control<QPushButton>(this, kNoButtonId); }

void CAnswerBox::onCommand(int id, int notification) {
    // Only click notifications end the box; any other control id is ignored.
    if (notification != kNotifyClicked) return;
    if (id == kYesButtonId) done(kBoxResultOk);
    if (id == kNoButtonId) done(kBoxResultCancel);
}

// Escape and the close box end with kBoxResultCancel, the same result as No.
void CAnswerBox::reject() { done(kBoxResultCancel); }

}  // namespace svk::ui
