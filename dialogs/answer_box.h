#pragma once
// The question box: "Yes" (id 1) and "No" (id 2, the default button). "Yes" ends it with
// kBoxResultOk; "No", Enter, Escape and the close box with kBoxResultCancel. Modal, above all
// windows.
#include <QPushButton>

#include "dialogs/common_box.h"

namespace svk::ui {

class CAnswerBox : public CCommonBox {
    Q_OBJECT
public:
    CAnswerBox(QWidget* owner, const std::string& caption, const std::string& groupTitle,
               const std::string& text, int icon);

    QPushButton* yesButton() const;
    QPushButton* noButton() const;

    void reject() override;

protected:
    void onCommand(int id, int notification) override;
};

}  // namespace svk::ui
