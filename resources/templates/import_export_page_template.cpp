/*
 * Appends the Import/Export page to the template list: two group boxes stacked in one column, each
 * holding a static explanation and a button, with the format combo box in the Export group. The
 * locked note starts hidden under both groups.
 */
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
            {kNoId, GroupBox, "Import", 5, 4, 278, 88},
            {kNoId, Static,
             "Adds the passwords of a CSV file exported by KeePass or KeePassXC, by Chrome, Chromium, Edge or "
             "another browser of their family, by Firefox, or by this program. A title and a user name become "
             "one name, for example \"Mail\u00A0(alice@example.com)\". Rows without a password and entries already "
             "stored are skipped.",
             15, 18, 258, 50},
            {ids::kImportButton, PushButton, "Import", 15, 70, 80, 14, kFlagTabStop},
            {kNoId, GroupBox, "Export", 5, 98, 278, 132},
            {kNoId, Static,
             "Writes the stored passwords to a CSV file, a table in plain text that spreadsheets and password "
             "managers read. The file holds the passwords in plain text: keep it safe and delete it when you no "
             "longer need it.",
             15, 112, 258, 34},
            {kNoId, Static, "Format:", 15, 153, 34, 8},
            {ids::kFormatCombo, ComboBox, "", 52, 150, 221, 14, kFlagTabStop},
            {kNoId, Static,
             "This program: for another installation; keeps both passwords and the default marks, byte for "
             "byte.\n"
             "Managers and browsers: UTF-8 (texts from Windows are converted), one password a row: an entry "
             "with two passwords becomes two rows.",
             15, 170, 258, 36},
            {ids::kExportButton, PushButton, "Export", 15, 208, 80, 14, kFlagTabStop},
            // Shown only while the stored passwords are locked, the reason the buttons are greyed.
            {ids::kLockedNote, Static,
             "The stored passwords are locked. Press \"Unlock\" on the toolbar and enter their password to "
             "import or export them.",
             5, 236, 278, 18, kFlagHidden},
        }});
}

}  // namespace templates

}  // namespace svk::ui
