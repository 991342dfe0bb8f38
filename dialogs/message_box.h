#pragma once
// The message box: the text in its frame and one "Ok" button (id 1, default). "Ok" and Enter end it
// with kBoxResultOk, Escape and the close box with kBoxResultCancel. Modal, above all windows.
#include <QPushButton>

#include "dialogs/common_box.h"

namespace svk::ui {

class CMessageBox : public CCommonBox {
    Q_OBJECT
public:
    CMessageBox(QWidget* owner, const std::string& caption, const std::string& groupTitle,
                const std::string& text, int icon);

    QPushButton* okButton() const { return ok_; }

    void reject() override;

private:
    QPushButton* ok_;
};

}  // namespace svk::ui
