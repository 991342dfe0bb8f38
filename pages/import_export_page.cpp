/*
 * Runs the Import/Export page: a format list, the Import and Export buttons, and a note shown
 * while the stored password list is locked. Refresh sets the controls from the lock state at
 * construction and at every showing, and onCommand checks the lock again before acting. Import
 * merges a chosen CSV file into the list, reports the counts, and saves and signals only when
 * something was added. Export asks for confirmation and a target path, then writes the whole list
 * in the chosen format.
 */
#include "pages/import_export_page.h"

#include <QComboBox>
#include <QDir>
#include <iterator>

#include "dialogs/owned_messages.h"
#include "platform/message_seam.h"
#include "resources/templates/import_export_page_template.h"
#include "store/app_settings.h"
#include "store/password_exchange.h"
#include "ui/file_dialogs.h"
#include "ui/text_codec.h"
#include "update/product_version.h"

namespace svk {

namespace ids = ui::import_export_page;

namespace {

const QString kCsvFilter = QStringLiteral("CSV files (*.csv);;All files (*)");

// The formats in the order of the list, named by what they are for (the page's text says more).
struct FormatChoice {
    const char* text;
    PasswordExportFormat format;
};
// The rows of the list follow this table's order, and exportFormat reads the row index straight
// into it, so the two must stay in step.
constexpr FormatChoice kFormatChoices[] = {
    {"This program", PasswordExportFormat::Ours},
    {"Password managers (KeePass, KeePassXC and others)", PasswordExportFormat::KeePass},
    {"Browsers (Chrome, Chromium, Edge and others)", PasswordExportFormat::Chromium},
};

}  // namespace

CWindowImportExport::CWindowImportExport(QWidget* parent, AppSettings& settings)
    : CPageWindow(parent, ids::kDialogId, QSize(kMinimumWidth, kMinimumHeight)), settings_(settings) {
    if (auto* formats = ui::control<QComboBox>(this, ids::kFormatCombo)) {
        for (const FormatChoice& choice : kFormatChoices) formats->addItem(QString::fromUtf8(choice.text));
        formats->setCurrentIndex(0);
        formats->setAccessibleName(QStringLiteral("Export format"));
    }
    Refresh();
}

PasswordExportFormat CWindowImportExport::exportFormat() const {
    const auto* formats = ui::control<QComboBox>(this, ids::kFormatCombo);
    const int index = formats != nullptr ? formats->currentIndex() : 0;
    // A missing list, or no selection at index -1, falls back to this program's own format.
    if (index < 0 || index >= static_cast<int>(std::size(kFormatChoices))) return PasswordExportFormat::Ours;
    return kFormatChoices[index].format;
}

void CWindowImportExport::Refresh() {
    const bool locked = settings_.storedPasswords.storeLocked;
    ui::enableControl(this, ids::kImportButton, !locked);
    ui::enableControl(this, ids::kExportButton, !locked);
    ui::enableControl(this, ids::kFormatCombo, !locked);
    ui::showControl(this, ids::kLockedNote, locked);
}

void CWindowImportExport::showEvent(QShowEvent* event) {
    CPageWindow::showEvent(event);
    Refresh();
}

void CWindowImportExport::onCommand(int id, int notification) {
    // The lock is checked here as well, so a click that arrives while the list is locked does
    // nothing.
    if (notification != ui::kNotifyClicked || settings_.storedPasswords.storeLocked) return;
    if (id == ids::kImportButton) importFile();
    if (id == ids::kExportButton) exportFile();
}

void CWindowImportExport::importFile() {
    const QString path = ui::askOpenFileName(this, QStringLiteral("Import passwords"), kCsvFilter);
    if (path.isEmpty()) return;
    StoredPasswordList& list = settings_.storedPasswords;
    auto counts = importStoredPasswords(list, ui::toBytes(path));
    if (!counts) return;  // reported; the list is unchanged
    ShowOwnedMessage(this, kProductName, "", importCountsText(*counts), kIconInformation);
    // When nothing was added there is nothing to save and nothing new for other pages to show.
    if (counts->added == 0) return;
    list.persistStoredPasswords();
    emit storedPasswordsChanged();
}

void CWindowImportExport::exportFile() {
    // Declining the plain-text warning ends the export before any file is asked for.
    if (!AskOwnedYesNo(this, "Warning", "", kExportPlainTextQuestion, kIconQuestion)) return;
    const QString path = ui::askSaveFileName(this, QStringLiteral("Export passwords"),
                                             QDir::home().filePath(QStringLiteral("passwords.csv")), kCsvFilter);
    if (path.isEmpty()) return;
    const StoredPasswordList& list = settings_.storedPasswords;
    const std::string target = ui::toBytes(path);
    // The file dialog has asked before an existing file is replaced.
    if (!exportStoredPasswords(list, target, /*replaceExisting=*/true, exportFormat())) return;
    // The report gives the number of entries in the list together with the target path.
    ShowOwnedMessage(this, kProductName, "", exportCountText(list.count(), target), kIconInformation);
}

}  // namespace svk
