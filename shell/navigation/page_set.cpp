/*
 * Creates the nine pages as children of the right panel, links the Encryption and Decryption pages
 * to each other, lets an import refresh the stored passwords table, and enters every page under
 * its id; the returned PageSet points to the same pages.
 */
#include "shell/navigation/page_set.h"

#include "resources/page_ids.h"
#include "shell/navigation/page_registry.h"
#include "shell/navigation/right_panel.h"
#include "store/app_settings.h"

namespace svk {

PageSet createPages(CWindowRightPanel* rightPanel, PageRegistry& registry, AppSettings& settings,
                    WorkPageServices workServices, const QString& helpFile) {
    // The work pages always get the settings passed here, whatever workServices held.
    workServices.settings = &settings;
    PageSet pages;
    pages.about = new CWindowHelpAbout(rightPanel);
    pages.settings = new CWindowProxySettings(rightPanel);
    pages.checkUpdates = new CWindowHelpCheckUpdates(rightPanel, settings.dataFolder);
    pages.help = new CWindowHelp(rightPanel);
    pages.help->setHelpFile(helpFile);
    pages.encryption = new CWindowEncryption(rightPanel, workServices);
    pages.decryption = new CWindowDecryption(rightPanel, workServices);
    // Both pages must exist before they are paired, so this comes after their creation.
    CWorkPage::pair(pages.encryption, pages.decryption);
    pages.storedPasswords = new CWindowStoredPasswords(rightPanel, settings);
    pages.passwordGenerator = new CWindowPasswordGenerator(rightPanel, settings);
    pages.importExport = new CWindowImportExport(rightPanel, settings);
    // An import shows up in the table at once.
    QObject::connect(pages.importExport, &CWindowImportExport::storedPasswordsChanged, pages.storedPasswords,
                     &CWindowStoredPasswords::Refresh);

    // Entries come after all pages are built; enter overwrites, so a repeated id would keep only
    // the later page.
    registry.enter(kPageAbout, pages.about);
    registry.enter(kPageSettings, pages.settings);
    registry.enter(kPageCheckForUpdates, pages.checkUpdates);
    registry.enter(kPageHelp, pages.help);
    registry.enter(kPageEncryption, pages.encryption);
    registry.enter(kPageDecryption, pages.decryption);
    registry.enter(kPageStoredPasswords, pages.storedPasswords);
    registry.enter(kPagePasswordGenerator, pages.passwordGenerator);
    registry.enter(kPageImportExport, pages.importExport);
    return pages;
}

}  // namespace svk
