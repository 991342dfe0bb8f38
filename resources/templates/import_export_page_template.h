#pragma once
// Dialog 70: the Import/Export page: "Import" and "Export", each in its group with what it does;
// the export's format is chosen in a list beside "Format:"; a note under them while the list is locked.
#include "resources/dialog_template.h"

namespace svk::ui {

namespace import_export_page {
inline constexpr int kDialogId = 70;
inline constexpr int kImportButton = 9;
inline constexpr int kExportButton = 11;
inline constexpr int kFormatCombo = 12;
inline constexpr int kLockedNote = 13;
}  // namespace import_export_page

}  // namespace svk::ui
