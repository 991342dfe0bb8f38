#include "resources/templates/import_export_page_template.h"

#include <vector>

namespace svk::ui {

namespace templates {

void add_import_export_page_template(std::vector<DialogTemplate>& out) {
    using enum ControlKind;
    namespace ids = import_export_page;
    // Kept within 285 units of width, so the page shows whole at its minimum width.
    out.push_back(DialogTemplate{
        ids::kDialogId, "", 330, 270, "MS Shell Dlg", 8,
        {
            {kNoId, GroupBox, "Import", 5, 4, 278, 74},
            {kNoId, Static,
             "Adds the passwords of a CSV file exported by KeePass or KeePassXC, by Chrome, Chromium, Edge or "
             "another browser of their family, by Firefox, or by this program. Rows without a password and "
             "entries already stored are skipped.",
             15, 18, 258, 34},
            {ids::kImportButton, PushButton, "Import", 15, 56, 80, 14, kFlagTabStop},
            {kNoId, GroupBox, "Export", 5, 84, 278, 66},
            {kNoId, Static,
             "Writes the stored passwords to a CSV file that other password managers can import. The file "
             "holds the passwords in plain text: keep it safe and delete it when you no longer need it.",
             15, 98, 258, 26},
            {ids::kExportButton, PushButton, "Export", 15, 128, 80, 14, kFlagTabStop},
        }});
}

}  // namespace templates

}  // namespace svk::ui
