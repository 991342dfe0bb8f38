/*
 * Appends the About page to the template list as a 330 x 270 page whose only control is one
 * read-only edit box, 201 units wide at 15, 26, in MS Shell Dlg 8.
 */
#include "resources/templates/about_page_template.h"

#include <vector>

namespace svk::ui {

namespace templates {

void add_about_page_template(std::vector<DialogTemplate>& out) {
    using enum ControlKind;
    namespace ids = about_page;
    out.push_back(DialogTemplate{
        ids::kDialogId, "", 330, 270, "MS Shell Dlg", 8,
        {
            {ids::kNameVersionBox, Edit, "", 15, 26, 201, 12, kFlagReadOnly},
        }});
}

}  // namespace templates

}  // namespace svk::ui
