#pragma once
// CWindowProxySettings: the Settings page (dialog 107). It edits starting with the session,
// invisible mode, the default password, the start-up password, the encryption of the stored
// passwords, the confirmation and passes defaults and the four hot keys. Changes collect on the
// page (dirty) and take effect with "Apply", which checks them, stores them, registers the hot
// keys again and saves; "Reset" drops them. The main window asks before leaving unapplied
// changes behind (isDirty / reset).
//
// The password boxes show 8 characters of a digest as placeholders, so no stored password is
// ever shown; only the user's own edits of a box turn its text into a password.
//
// The format of new encryptions (radio buttons 707/709) is not part of settings.dat: it is the
// key "format" of Silvervaultkeeperstudio.conf in the data folder, written on "Apply" only when
// it changed (the file's other lines stay). A failed write is reported and applies nothing. So is
// the lifetime of a secret on the clipboard (720, seconds, 0: never), which takes effect at once.
//
// Encryption of the stored passwords (check box 681 with boxes 701/702): switched on, given a
// new password or switched off on "Apply", in the variant the format calls for (forms.svk under
// "Modern"); an open encrypted list follows the format when the user switches it here. While the
// stored passwords are locked the three are disabled and "Unlock" (1082) with its note 1084 offers
// the unlock dialog. When the open list's variant differs from the chosen format (chosen while it
// was locked, or in the configuration file by hand) a note in their place says so and "Switch"
// (720) writes it in the chosen one; nothing else switches it. The start-up password is kept in
// the form of the format when it is applied.
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "pages/page_window.h"
#include "platform/qt/session_kind.h"
#include "store/encryption_format.h"

namespace svk {

namespace platform {
class HotKeyPlatform;
}

class AppSettings;

// The messages of the stored-passwords encryption, in the style of the start-up password's.
inline constexpr char kStorePasswordEmpty[] = "Stored passwords password is empty. Please try again.";
inline constexpr char kStorePasswordBlanks[] = "You can't use only spaces as a password. Please enter another one.";
inline constexpr char kStoreConfirmationWrong[] =
    "The confirmation stored passwords password is wrong. Please try again.";

// The format choice could not be written to the configuration file at `path`.
std::string formatNotSavedText(const std::string& path, int error);
// The same for the lifetime of secrets on the clipboard.
std::string clipboardClearNotSavedText(const std::string& path, int error);

// What the page needs from the program around it.
struct SettingsPageServices {
    // Re-registers the hot keys on "Apply"; null: the values are only stored. Where the desktop
    // owns the keys, the page shows the keys it gave and follows its changes.
    platform::HotKeyPlatform* hotKeys = nullptr;
    // The kind of desktop session, which the hot-key note under the passes explains.
    platform::SessionKind sessionKind = platform::SessionKind::X11;
    // "Unlock" (1082): asks the stored-passwords password; true when the store is open then.
    std::function<bool()> unlockStore;
    // The program the autostart entry starts, and where the entry lives (empty: the user's).
    QString executablePath;
    std::string autostartEntryPath;
};

class CWindowProxySettings : public CPageWindow {
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 500;
    static constexpr int kMinimumHeight = 470;

    explicit CWindowProxySettings(QWidget* parent);

    // Set-up once the settings are loaded: loads the page from them (the page's initialisation).
    void initialise(AppSettings& settings, SettingsPageServices services);

    // Whether the page holds changes that were neither applied nor reset.
    bool isDirty() const { return dirty_; }
    // "Reset": the controls from the settings again, the unapplied state ends.
    void reset();

    // The stored passwords were locked or unlocked: the store controls follow.
    void onStoreStateChanged();

    void readControls() override;
    void writeControls() override;

protected:
    void onCommand(int id, int notification) override;

private:
    void load();
    void apply();
    bool storeLocked() const;
    // Which of the stored-passwords controls are enabled, from the lock state and 681.
    void enableStoreControls();
    void enableProtectBoxes();
    void enablePasses();
    void markDirty();
    void setClean();
    void synchroniseAutostart();
    // Writes a changed format choice and clipboard lifetime into the configuration file; false
    // after reporting why.
    bool saveConfigChoices();
    void normaliseHotKey(int id);
    // The session note, and the desktop's keys in place of the fields where it owns them.
    void showHotKeySession();
    std::uint32_t& hotKeySetting(int id);

    AppSettings* settings_ = nullptr;
    SettingsPageServices services_;
    bool dirty_ = false;
    bool writing_ = false;  // changes made by writeControls are not the user's

    // The page's state, exchanged with the controls.
    bool startFlag_ = false;
    bool invisibleFlag_ = false;
    bool defaultPasswordFlag_ = false;
    bool protectFlag_ = false;
    std::string protectPassword_;
    std::string protectConfirmation_;
    bool passwordChanged_ = false;
    int clipboardClearSeconds_ = 0;
    bool storeFlag_ = false;
    std::string storePassword_;
    std::string storeConfirmation_;
    bool storePasswordChanged_ = false;
    bool confirmFlag_ = false;
    int passes_ = 1;
    std::array<std::uint32_t, 4> hotKeys_{};  // ids 160 to 163
    EncryptionFormat format_ = EncryptionFormat::Compatible;
    // The format the configuration held at the last load: an Apply that changes it is the user's
    // request to write an open list in the new format's variant.
    EncryptionFormat savedFormat_ = EncryptionFormat::Compatible;
};

// The note shown while the open list's variant differs from the chosen format.
std::string storeFormatNoteText(EncryptionFormat chosen);

}  // namespace svk
