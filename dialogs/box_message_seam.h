#pragma once
// The desktop program's way for code below the user interface to reach the user: the message and
// question boxes without owner. Installed at start-up with svk::installMessageSeam.
#include "platform/message_seam.h"

namespace svk::ui {

class BoxMessageSeam : public svk::MessageSeam {
public:
    void showMessage(const std::string& caption, const std::string& groupTitle, const std::string& text,
                     int icon) override;
    bool askYesNo(const std::string& caption, const std::string& groupTitle, const std::string& text,
                  int icon) override;
};

}  // namespace svk::ui
