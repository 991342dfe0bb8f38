#pragma once
#include "platform/message_seam.h"

namespace svk::cli {

// Messages go to standard error as their text; questions are answered from the terminal
// (No when there is none).
class StderrSeam : public MessageSeam {
public:
    void showMessage(const std::string& caption, const std::string& groupTitle, const std::string& text,
                     int icon) override;
    bool askYesNo(const std::string& caption, const std::string& groupTitle, const std::string& text,
                  int icon) override;
};

}  // namespace svk::cli
