/*
 * Appends the Help page as a 365 x 277 template whose control list is empty.
 */
#include "resources/templates/help_page_template.h"

#include <vector>

namespace svk::ui {

namespace templates {

void add_help_page_template(std::vector<DialogTemplate>& out) {
    out.push_back(DialogTemplate{help_page::kDialogId, "", 365, 277, "MS Shell Dlg", 8, {}});
}

}  // namespace templates

}  // namespace svk::ui
