#pragma once
// The nine work pages, created once by the main window as hidden children of the right panel and
// entered in its PageRegistry. The main window keeps the PageSet to reach pages directly (the file
// jobs talk to the Encryption and the Decryption page; the Settings page answers isDirty/reset).
#include "pages/about_page.h"
#include "pages/check_updates_page.h"
#include "pages/decryption_page.h"
#include "pages/encryption_page.h"
#include "pages/help_page.h"
#include "pages/import_export_page.h"
#include "pages/password_generator_page.h"
#include "pages/settings_page.h"
#include "pages/stored_passwords_page.h"

namespace svk {

class AppSettings;
class CWindowRightPanel;
class PageRegistry;

struct PageSet {
    CWindowHelpAbout* about = nullptr;
    CWindowProxySettings* settings = nullptr;
    CWindowHelpCheckUpdates* checkUpdates = nullptr;
    CWindowHelp* help = nullptr;
    CWindowEncryption* encryption = nullptr;
    CWindowDecryption* decryption = nullptr;
    CWindowStoredPasswords* storedPasswords = nullptr;
    CWindowPasswordGenerator* passwordGenerator = nullptr;
    CWindowImportExport* importExport = nullptr;
};

// Creates the pages in their fixed order (About, Settings, Check for updates, Help, Encryption,
// Decryption, Stored Passwords, Password Generator, Import/Export), then enters each under its
// page id. The pages are owned by rightPanel; those that work on the settings or the stored
// passwords keep a reference to `settings`, and the update page reads the configuration file of
// its data folder. The Encryption and the Decryption page get `workServices` too (their settings
// are `settings`; nulls stand for the real dialogs and clipboard). The Help page opens `helpFile`
// (none: it says the file is missing).
PageSet createPages(CWindowRightPanel* rightPanel, PageRegistry& registry, AppSettings& settings,
                    WorkPageServices workServices = WorkPageServices(), const QString& helpFile = QString());

}  // namespace svk
