#include "resources/templates/import_export_page_template.h"

#include <vector>

namespace svk::ui {

namespace templates {

void add_import_export_page_template(std::vector<DialogTemplate>& out) {
    using enum ControlKind;
    namespace ids = import_export_page;
    out.push_back(DialogTemplate{
        ids::kDialogId, "", 330, 270, "MS Shell Dlg", 8,
        {
            {ids::kImportButton, PushButton, "Import", 10, 10, 80, 14, kFlagTabStop},
            {ids::kExportButton, PushButton, "Export", 100, 10, 80, 14, kFlagTabStop},
        }});
}

}  // namespace templates

}  // namespace svk::ui
