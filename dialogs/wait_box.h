#pragma once
// The wait box: caption, text in its frame, no buttons; shown modeless by its creator, which may
// change the title and the text afterwards (the size computed at creation stays) and closes it by
// destroying the object. Give it no owner when the object outlives the owner's window.
#include "dialogs/common_box.h"

namespace svk::ui {

class CWaitBox : public CCommonBox {
    Q_OBJECT
public:
    CWaitBox(QWidget* owner, const std::string& caption, const std::string& groupTitle,
             const std::string& text, int icon);

    void setCaption(const std::string& caption);
    void setText(const std::string& text);

    // Escape and the close box leave it open: it lives as long as its object.
    void reject() override {}
};

}  // namespace svk::ui
