#pragma once
// CWindowImportExport: the Import/Export page (dialog 70). "Import" reads a CSV export of another
// password manager or browser (or of this program) into the stored passwords and reports how many
// entries were added and skipped; "Export" writes the list to a CSV file, in the format chosen
// beside "Format:", after a warning that the file holds the passwords in plain text. While the
// list is locked neither button works.
#include "pages/page_window.h"
#include "store/password_csv.h"

namespace svk {

class AppSettings;

class CWindowImportExport : public CPageWindow {
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 500;
    static constexpr int kMinimumHeight = 450;

    CWindowImportExport(QWidget* parent, AppSettings& settings);

    // The buttons anew after the list was locked or unlocked.
    void Refresh();

    // The format the next export writes, as chosen in the list.
    PasswordExportFormat exportFormat() const;

signals:
    // Entries were imported: the Stored Passwords page shows them.
    void storedPasswordsChanged();

protected:
    void onCommand(int id, int notification) override;
    void showEvent(QShowEvent* event) override;

private:
    void importFile();
    void exportFile();

    AppSettings& settings_;
};

}  // namespace svk
