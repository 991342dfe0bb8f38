/*
 * Runs the Settings page. load copies AppSettings, plus the format and clipboard lifetime from the
 * configuration file, into member fields, and writeControls pushes those fields into the widgets.
 * onCommand reacts to user notifications by marking the page dirty and re-enabling controls. apply
 * reads the controls back and refuses bad passwords before anything changes. It then writes the
 * configuration file, copies the fields into AppSettings, registers the hot keys again and saves.
 * Last, it switches store encryption on, off or to the chosen format. The writing_ flag, shared by
 * writeControls, normaliseHotKey and onCommand, keeps changes made by the code from counting as
 * user edits.
 */
#include "pages/settings_page.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <algorithm>
#include <cstring>
#include <tuple>

#include "cipher/encrypted_text.h"
#include "cipher/secure_wipe.h"
#include "dialogs/owned_messages.h"
#include "dialogs/password_entry_dialog.h"
#include "pages/hot_key_session_note.h"
#include "platform/core/autostart_entry.h"
#include "platform/hot_key_platform.h"
#include "platform/message_seam.h"
#include "platform/qt/system_clipboard.h"
#include "platform/qt/virtual_keys.h"
#include "resources/templates/password_entry_template.h"
#include "resources/templates/settings_page_template.h"
#include "store/app_settings.h"
#include "store/clipboard_lifetime.h"
#include "store/store_encryption.h"
#include "ui/hot_key_edit.h"
#include "ui/text_codec.h"
#include "ui/up_down_control.h"

namespace svk {

namespace ids = ui::settings_page;

namespace {

// hotKeyIndex finds each id's slot by subtracting the encrypt-replace id, so these slots line up
// with load's order only while the four ids run consecutively in exactly this order.
constexpr std::array<int, 4> kHotKeyIds = {ids::kHotKeyEncryptReplace, ids::kHotKeyDecryptReplace,
                                           ids::kHotKeyEncryptCopy, ids::kHotKeyDecryptCopy};

// The placeholder of a password box: the first 8 characters of a digest.
std::string placeholderOf(const std::string& digest) { return digest.substr(0, 8); }

// The store password's placeholder: from the compatible verifier, or the modern key's check.
std::string storePlaceholderOf(const AppSettings& s) {
    // With encryption off, the store boxes show an empty text rather than a placeholder.
    if (!s.encryptStoredPasswords) return {};
    // A non-empty compatible verifier wins; only when it is empty does the modern record's key
    // check supply the eight characters.
    return placeholderOf(s.storeVerifier.empty() ? s.storedPasswords.modernRecord.keyCheck : s.storeVerifier);
}

// Only the space character counts as blank, and an empty string also yields true; apply tests for
// empty before calling this.
bool onlyBlanks(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

// Encrypt-replace maps to slot 0 and each following id to the next slot, matching the order of
// hotKeys_ set in load.
int hotKeyIndex(int id) { return id - ids::kHotKeyEncryptReplace; }

}  // namespace

// Names the format the list is actually kept in, which is the opposite of the chosen one;
// enableStoreControls shows this only when the two differ.
std::string storeFormatNoteText(EncryptionFormat chosen) {
    return chosen == EncryptionFormat::Modern
               ? "The stored passwords are still kept in the Compatible format, not in the Modern one chosen below."
               : "The stored passwords are still kept in the Modern format, not in the Compatible one chosen below.";
}

// The message carries both the system text for the error number and the number itself, and states
// that nothing was applied.
std::string clipboardClearNotSavedText(const std::string& path, int error) {
    return "The time after which the clipboard is cleared could not be saved in \"" + path + "\": " +
           std::strerror(error) + " (error " + std::to_string(error) + "). Nothing was applied.";
}

// saveConfigChoices picks this text over the clipboard one whenever the format changed, even when
// both values changed.
std::string formatNotSavedText(const std::string& path, int error) {
    return "The format of new encryptions could not be saved in \"" + path + "\": " + std::strerror(error) +
           " (error " + std::to_string(error) + "). Nothing was applied.";
}

// Sets only fixed properties of the controls; no settings are read until initialise.
CWindowProxySettings::CWindowProxySettings(QWidget* parent)
    : CPageWindow(parent, ids::kDialogId, QSize(kMinimumWidth, kMinimumHeight)) {
    // The password check stays off: in this format its value would be the key itself.
    const QString reason = QString::fromLatin1(ui::kPasswordCheckOffReason);
    for (int id : {ids::kPasswordCheckCheck, ids::kPasswordCheckNote})
        if (QWidget* w = item(id)) w->setToolTip(reason);
    // Disabled and unchecked here, and writeControls and apply force it false again, so the page
    // never turns the password check on.
    ui::enableControl(this, ids::kPasswordCheckCheck, false);
    ui::writeChecked(this, ids::kPasswordCheckCheck, false);
    // The spin range bounds clicks only; typed values are clamped separately in readControls.
    if (auto* spin = ui::control<ui::CUpDownControl>(this, ids::kPassesSpin)) spin->setRange(kMinPasses, kMaxPasses);
    // The labels beside the password boxes are separate texts: a screen reader needs the boxes' names.
    for (auto [id, name] : {std::pair{ids::kProtectPasswordBox, "Start-up password"},
                            std::pair{ids::kProtectConfirmBox, "Re-enter start-up password"},
                            std::pair{ids::kStorePasswordBox, "Password of the stored passwords"},
                            std::pair{ids::kStoreConfirmBox, "Confirm the password of the stored passwords"}})
        if (QWidget* box = item(id)) box->setAccessibleName(QString::fromLatin1(name));
    // The lines under the two formats are short; the tooltips say it in full.
    for (auto [radioId, noteId, meaning] : {std::tuple{ids::kFormatCompatibleRadio, ids::kFormatCompatibleNote,
                                                       ui::kFormatCompatibleMeaning},
                                            std::tuple{ids::kFormatModernRadio, ids::kFormatModernNote,
                                                       ui::kFormatModernMeaning}}) {
        const QString text = QString::fromLatin1(meaning);
        if (auto* radio = ui::control<QAbstractButton>(this, radioId)) {
            // The radio's visible text becomes its accessible name, while the longer meaning goes
            // to the description and tooltip.
            radio->setAccessibleName(radio->text());
            radio->setAccessibleDescription(text);
            radio->setToolTip(text);
        }
        if (QWidget* note = item(noteId)) note->setToolTip(text);
    }
}

// Must run before the page is used: load, onCommand and the store methods do nothing while
// settings_ is null, and apply dereferences it.
void CWindowProxySettings::initialise(AppSettings& settings, SettingsPageServices services) {
    settings_ = &settings;
    services_ = std::move(services);
    // The platform may outlive the page (or end before it, with the main window's members): the
    // handler holds the page weakly and the page never calls the platform from its destructor.
    if (services_.hotKeys != nullptr)
        services_.hotKeys->setTriggersChangedHandler([self = QPointer<CWindowProxySettings>(this)] {
            if (self) self->showHotKeySession();
        });
    // load fills the fields and controls first; the session note and trigger labels are then laid
    // over the hot-key area.
    load();
    showHotKeySession();
}

void CWindowProxySettings::showHotKeySession() {
    const QString detail = QString::fromLatin1(hotKeySessionDetail(services_.sessionKind));
    // A binding note from the platform takes precedence; without a platform, or when it gives
    // null, the session kind's own note is shown.
    const char* bindingNote =
        services_.hotKeys != nullptr ? hotKeyBindingNote(services_.hotKeys->desktopBinding()) : nullptr;
    ui::writeText(this, ids::kHotKeySessionNote,
                  bindingNote != nullptr ? bindingNote : hotKeySessionNote(services_.sessionKind));
    if (QWidget* note = item(ids::kHotKeySessionNote)) {
        note->setToolTip(detail);
        note->setAccessibleDescription(detail);
    }
    // False without a platform, so the editable hot-key fields show and the desktop trigger labels
    // hide.
    const bool desktopOwns = services_.hotKeys != nullptr && services_.hotKeys->desktopOwnsKeys();
    for (auto [fieldId, triggerId] : {std::pair{ids::kHotKeyEncryptReplace, ids::kDesktopTriggerEncryptReplace},
                                      std::pair{ids::kHotKeyEncryptCopy, ids::kDesktopTriggerEncryptCopy},
                                      std::pair{ids::kHotKeyDecryptReplace, ids::kDesktopTriggerDecryptReplace},
                                      std::pair{ids::kHotKeyDecryptCopy, ids::kDesktopTriggerDecryptCopy}}) {
        // The field's visibility is set even when its trigger label is missing, so the field can
        // hide with nothing shown in its place.
        if (QWidget* field = item(fieldId)) field->setVisible(!desktopOwns);
        QWidget* trigger = item(triggerId);
        if (trigger == nullptr) continue;
        trigger->setVisible(desktopOwns);
        if (!desktopOwns) continue;
        // The platform is asked by the field's id, not the trigger label's; an empty answer shows
        // kNoDesktopTrigger.
        const std::string given = services_.hotKeys->desktopTrigger(fieldId);
        ui::writeText(this, triggerId, given.empty() ? std::string(kNoDesktopTrigger) : given);
        trigger->setToolTip(detail);
        trigger->setAccessibleDescription(detail);
    }
}

// --- loading, the state and the controls --------------------------------------------------------

void CWindowProxySettings::load() {
    if (settings_ == nullptr) return;
    const AppSettings& s = *settings_;
    startFlag_ = s.startWithWindows;
    invisibleFlag_ = s.invisibleMode;
    defaultPasswordFlag_ = s.useDefaultPassword;
    protectFlag_ = s.protectWithPassword;
    // Old secrets pass through secureWipe before reassignment, as in readControls and apply.
    secureWipe(protectPassword_);
    secureWipe(protectConfirmation_);
    protectPassword_ = s.protectPlaceholder();
    // The confirmation equals the placeholder, so an untouched pair passes apply's match check.
    protectConfirmation_ = protectPassword_;
    passwordChanged_ = false;
    storeFlag_ = s.encryptStoredPasswords;
    secureWipe(storePassword_);
    secureWipe(storeConfirmation_);
    storePassword_ = storePlaceholderOf(s);
    storeConfirmation_ = storePassword_;
    storePasswordChanged_ = false;
    confirmFlag_ = s.confirmOnDecrypt;
    // min caps the unsigned value before the int cast, so a huge stored number can't become
    // negative; clamp then lifts 0 to kMinPasses. For example, 4000000000 becomes kMaxPasses.
    passes_ = std::clamp(static_cast<int>(std::min<std::uint32_t>(s.defaultPasses, kMaxPasses)), kMinPasses,
                         kMaxPasses);
    // Same slot order as kHotKeyIds and hotKeyIndex.
    hotKeys_ = {s.hotKeyEncryptReplace, s.hotKeyDecryptReplace, s.hotKeyEncryptCopy, s.hotKeyDecryptCopy};
    // The format comes from the configuration file in the data folder, not from AppSettings.
    format_ = chosenEncryptionFormat(s.dataFolder);
    // apply compares against this copy to tell whether the user switched the format.
    savedFormat_ = format_;
    clipboardClearSeconds_ = chosenClipboardClearSeconds(s.dataFolder);
    // Makes the autostart entry match the stored flag each time the page loads or resets.
    synchroniseAutostart();
    // The enable methods read the check boxes and radio from the widgets, so they must run after
    // writeControls has set them.
    writeControls();
    enableProtectBoxes();
    enableStoreControls();
    enablePasses();
}

// Untouched password boxes come back with their placeholder text; only the flags set in onCommand
// tell apply whether a box holds a real password.
void CWindowProxySettings::readControls() {
    startFlag_ = ui::readChecked(this, ids::kStartWithSystemCheck);
    invisibleFlag_ = ui::readChecked(this, ids::kInvisibleModeCheck);
    defaultPasswordFlag_ = ui::readChecked(this, ids::kDefaultPasswordCheck);
    protectFlag_ = ui::readChecked(this, ids::kProtectCheck);
    secureWipe(protectPassword_);
    secureWipe(protectConfirmation_);
    protectPassword_ = ui::readText(this, ids::kProtectPasswordBox);
    protectConfirmation_ = ui::readText(this, ids::kProtectConfirmBox);
    storeFlag_ = ui::readChecked(this, ids::kEncryptStoreCheck);
    secureWipe(storePassword_);
    secureWipe(storeConfirmation_);
    storePassword_ = ui::readText(this, ids::kStorePasswordBox);
    storeConfirmation_ = ui::readText(this, ids::kStoreConfirmBox);
    confirmFlag_ = ui::readChecked(this, ids::kConfirmOnDecryptCheck);
    // Digits only; outside 1 to 10 (or nothing) becomes the nearest end of the range.
    passes_ = ui::readText(this, ids::kPassesBox).empty()
                  ? kMinPasses
                  : std::clamp(ui::readInt(this, ids::kPassesBox), kMinPasses, kMaxPasses);
    for (int id : kHotKeyIds)
        if (auto* edit = ui::control<ui::CHotKeyEdit>(this, id))
            hotKeys_[hotKeyIndex(id)] = platform::packedHotKeyFromQt(edit->keyCombination());
    // The format comes only from the modern radio: unchecked means Compatible, whatever the
    // compatible radio shows.
    format_ = ui::readChecked(this, ids::kFormatModernRadio) ? EncryptionFormat::Modern : EncryptionFormat::Compatible;
    // Digits only; nothing is never, more than a day is a day.
    clipboardClearSeconds_ = ui::readText(this, ids::kClipboardClearBox).empty()
                                 ? 0
                                 : std::clamp(ui::readInt(this, ids::kClipboardClearBox), 0, kMaxClipboardClearSeconds);
}

void CWindowProxySettings::writeControls() {
    // The earlier value is restored rather than cleared, so a call from inside another writing
    // section leaves that section's flag in place.
    const bool wasWriting = writing_;
    writing_ = true;
    ui::writeChecked(this, ids::kStartWithSystemCheck, startFlag_);
    ui::writeChecked(this, ids::kInvisibleModeCheck, invisibleFlag_);
    ui::writeChecked(this, ids::kDefaultPasswordCheck, defaultPasswordFlag_);
    ui::writeChecked(this, ids::kProtectCheck, protectFlag_);
    ui::writeText(this, ids::kProtectPasswordBox, protectPassword_);
    ui::writeText(this, ids::kProtectConfirmBox, protectConfirmation_);
    ui::writeChecked(this, ids::kEncryptStoreCheck, storeFlag_);
    ui::writeText(this, ids::kStorePasswordBox, storePassword_);
    ui::writeText(this, ids::kStoreConfirmBox, storeConfirmation_);
    // The password check always shows unchecked, whatever the settings hold.
    ui::writeChecked(this, ids::kPasswordCheckCheck, false);
    ui::writeChecked(this, ids::kConfirmOnDecryptCheck, confirmFlag_);
    ui::writeInt(this, ids::kPassesBox, passes_);
    for (int id : kHotKeyIds)
        if (auto* edit = ui::control<ui::CHotKeyEdit>(this, id))
            edit->setKeyCombination(platform::qtKeyCombinationFromPacked(hotKeys_[hotKeyIndex(id)]));
    ui::writeChecked(this, ids::kFormatCompatibleRadio, format_ == EncryptionFormat::Compatible);
    ui::writeChecked(this, ids::kFormatModernRadio, format_ == EncryptionFormat::Modern);
    ui::writeInt(this, ids::kClipboardClearBox, clipboardClearSeconds_);
    writing_ = wasWriting;
}

// False before initialise; true only when the list is both encrypted and marked locked.
bool CWindowProxySettings::storeLocked() const {
    if (settings_ == nullptr) return false;
    const StoredPasswordList& list = settings_->storedPasswords;
    return list.encrypted() && list.storeLocked;
}

void CWindowProxySettings::enableStoreControls() {
    const bool locked = storeLocked();
    // Reads the check box, not storeFlag_, so an unapplied click already enables or disables the
    // two boxes.
    const bool on = ui::readChecked(this, ids::kEncryptStoreCheck);
    ui::enableControl(this, ids::kEncryptStoreCheck, !locked);
    ui::enableControl(this, ids::kStorePasswordBox, !locked && on);
    ui::enableControl(this, ids::kStoreConfirmBox, !locked && on);
    // The unlock note and button are enabled only while locked; unlocked and not differing, they
    // stay visible but greyed.
    ui::enableControl(this, ids::kUnlockNote, locked);
    ui::enableControl(this, ids::kUnlockButton, locked);
    // An open list kept in the other format's variant: said in the unlock note's place, with the offer.
    const bool differs = !locked && settings_ != nullptr && storeVariantDiffersFromFormat(*settings_);
    // The note names the format saved in the configuration file, not the page's unapplied radio
    // choice.
    if (differs) ui::writeText(this, ids::kStoreFormatNote, storeFormatNoteText(chosenEncryptionFormat(settings_->dataFolder)));
    // Each pair is shown exactly when the other is hidden, so they can share one place.
    ui::showControl(this, ids::kUnlockNote, !differs);
    ui::showControl(this, ids::kUnlockButton, !differs);
    ui::showControl(this, ids::kStoreFormatNote, differs);
    ui::showControl(this, ids::kStoreFormatSwitchButton, differs);
    if (QWidget* button = item(ids::kStoreFormatSwitchButton))
        button->setAccessibleName(QStringLiteral("Switch the stored passwords to the chosen format"));
}

void CWindowProxySettings::enableProtectBoxes() {
    const bool on = ui::readChecked(this, ids::kProtectCheck);
    ui::enableControl(this, ids::kProtectPasswordBox, on);
    ui::enableControl(this, ids::kProtectConfirmBox, on);
}

// The modern format encrypts once: its choice greys the passes (kept for the compatible format).
void CWindowProxySettings::enablePasses() {
    // Reads the radio itself, so an unapplied format click greys the passes at once.
    const bool modern = ui::readChecked(this, ids::kFormatModernRadio);
    const QString tip = modern ? QString::fromLatin1(kModernHasNoPasses) : QString();
    for (int id : {ids::kPassesGroup, ids::kPassesLabel, ids::kPassesBox, ids::kPassesSpin}) {
        ui::enableControl(this, id, !modern);
        if (QWidget* w = item(id)) w->setToolTip(tip);
    }
}

void CWindowProxySettings::markDirty() {
    dirty_ = true;
    ui::enableControl(this, ids::kApplyButton, true);
    ui::enableControl(this, ids::kResetButton, true);
}

void CWindowProxySettings::setClean() {
    dirty_ = false;
    ui::enableControl(this, ids::kApplyButton, false);
    ui::enableControl(this, ids::kResetButton, false);
}

// load wipes any typed passwords and restores placeholders; setClean then greys Apply and Reset.
void CWindowProxySettings::reset() {
    load();
    setClean();
}

void CWindowProxySettings::synchroniseAutostart() {
    if (settings_ == nullptr) return;
    // An empty executablePath in the services falls back to the running program's own path.
    const QString program =
        services_.executablePath.isEmpty() ? QCoreApplication::applicationFilePath() : services_.executablePath;
    // As with the start list of the system this stands for, a failure is not reported.
    synchroniseAutostartEntry(settings_->startWithWindows, ui::toBytes(program), services_.autostartEntryPath);
}

// Any id other than the first three falls to decrypt-copy; apply passes only kHotKeyIds. Needs
// settings_ to be set.
std::uint32_t& CWindowProxySettings::hotKeySetting(int id) {
    switch (id) {
        case ids::kHotKeyEncryptReplace:
            return settings_->hotKeyEncryptReplace;
        case ids::kHotKeyDecryptReplace:
            return settings_->hotKeyDecryptReplace;
        case ids::kHotKeyEncryptCopy:
            return settings_->hotKeyEncryptCopy;
        default:
            return settings_->hotKeyDecryptCopy;
    }
}

// A key the stored format has no code for cannot be kept: the control shows "None" then, and a
// shifted character shows as its key with Shift.
void CWindowProxySettings::normaliseHotKey(int id) {
    auto* edit = ui::control<ui::CHotKeyEdit>(this, id);
    if (edit == nullptr) return;
    // The combination makes a round trip through the packed form, so anything the packed form
    // can't keep comes back changed.
    const QKeyCombination shown =
        platform::qtKeyCombinationFromPacked(platform::packedHotKeyFromQt(edit->keyCombination()));
    // Returns when nothing changed, so the page doesn't write to the control again.
    if (shown == edit->keyCombination()) return;
    // The write is made under writing_, so the change notification it causes is ignored; the flag
    // is then left false, not restored.
    writing_ = true;
    edit->setKeyCombination(shown);
    writing_ = false;
}

// --- events -------------------------------------------------------------------------------------

void CWindowProxySettings::onCommand(int id, int notification) {
    // Ignores notifications caused by writeControls or normaliseHotKey, and any notification
    // before initialise.
    if (writing_ || settings_ == nullptr) return;
    switch (id) {
        case ids::kStartWithSystemCheck:
        case ids::kInvisibleModeCheck:
        case ids::kDefaultPasswordCheck:
        case ids::kPasswordCheckCheck:
        case ids::kConfirmOnDecryptCheck:
            if (notification == ui::kNotifyClicked) markDirty();
            break;
        case ids::kFormatCompatibleRadio:
        case ids::kFormatModernRadio:
            if (notification != ui::kNotifyClicked) break;
            enablePasses();
            markDirty();
            break;
        case ids::kEncryptStoreCheck:
            if (notification != ui::kNotifyClicked) break;
            enableStoreControls();
            markDirty();
            break;
        case ids::kProtectCheck:
            if (notification != ui::kNotifyClicked) break;
            enableProtectBoxes();
            markDirty();
            break;
        case ids::kProtectPasswordBox:
        case ids::kProtectConfirmBox:
            // writeControls runs under writing_, so only the user's typing sets passwordChanged_
            // and lets apply treat the text as a password.
            if (notification != ui::kNotifyChanged) break;
            passwordChanged_ = true;
            markDirty();
            break;
        case ids::kStorePasswordBox:
        case ids::kStoreConfirmBox:
            if (notification != ui::kNotifyChanged) break;
            storePasswordChanged_ = true;
            markDirty();
            break;
        case ids::kPassesBox:
        case ids::kPassesSpin:
        case ids::kClipboardClearBox:
            if (notification == ui::kNotifyChanged) markDirty();
            break;
        case ids::kHotKeyEncryptReplace:
        case ids::kHotKeyDecryptReplace:
        case ids::kHotKeyEncryptCopy:
        case ids::kHotKeyDecryptCopy:
            if (notification != ui::kNotifyChanged) break;
            normaliseHotKey(id);
            markDirty();
            break;
        case ids::kApplyButton:
            if (notification == ui::kNotifyClicked) apply();
            break;
        case ids::kResetButton:
            if (notification == ui::kNotifyClicked) reset();
            break;
        case ids::kUnlockButton:
            if (notification != ui::kNotifyClicked) break;
            // The answer of unlockStore is not checked; onStoreStateChanged re-reads the real lock
            // state either way.
            if (services_.unlockStore) services_.unlockStore();
            onStoreStateChanged();
            break;
        case ids::kStoreFormatSwitchButton:
            if (notification != ui::kNotifyClicked) break;
            followEncryptionFormat(*settings_);  // a failure is reported and changes nothing
            onStoreStateChanged();
            break;
        default:
            break;
    }
}

bool CWindowProxySettings::saveConfigChoices() {
    const std::string path = appConfigPath(settings_->dataFolder);
    AppConfig config;
    int error = config.load(path);
    // A load failure also counts as a format change, so the error text then speaks of the format.
    const bool formatChanged = error != 0 || chosenEncryptionFormat(config) != format_;
    // An unreadable file is not saved over: its other lines would be lost.
    if (error == 0) {
        const bool clearChanged = chosenClipboardClearSeconds(config) != clipboardClearSeconds_;
        // With both values unchanged the file is not rewritten and the call reports success.
        if (!formatChanged && !clearChanged) return true;
        if (formatChanged) chooseEncryptionFormat(config, format_);
        if (clearChanged) config.set(kClipboardClearKey, std::to_string(clipboardClearSeconds_));
        error = config.save(path);
    }
    // Reached with an error from either loading or saving.
    if (error == 0) return true;
    ShowOwnedMessage(this, "Error", "",
                     formatChanged ? formatNotSavedText(path, error) : clipboardClearNotSavedText(path, error),
                     kIconExclamation);
    return false;
}

void CWindowProxySettings::onStoreStateChanged() {
    if (settings_ == nullptr) return;
    // Reads every control first, so writeControls below doesn't overwrite the user's other
    // unapplied edits.
    readControls();
    // What the user typed stays; untouched boxes show the (new) placeholder.
    if (!storePasswordChanged_) {
        // Without typed text, the check box and boxes return to what the settings now hold; after
        // an unlock the new placeholder appears.
        storeFlag_ = settings_->encryptStoredPasswords;
        storePassword_ = storePlaceholderOf(*settings_);
        storeConfirmation_ = storePassword_;
    }
    writeControls();
    enableStoreControls();
}

void CWindowProxySettings::apply() {
    // apply is reached only from onCommand, which has already returned when settings_ is null.
    AppSettings& s = *settings_;
    readControls();
    // refuse returns void, so each check can use return refuse(...) to leave apply with nothing
    // changed.
    auto refuse = [this](const char* text, int focusId) {
        ShowOwnedMessage(this, "Warning", "", text, kIconExclamation);
        if (QWidget* box = item(focusId)) box->setFocus();
    };

    // Checks first: a refusal leaves everything as it was, the page dirty.
    if (protectFlag_) {
        if (protectPassword_.empty()) return refuse("Protected password is empty. Please try again.", ids::kProtectPasswordBox);
        if (protectPassword_ != protectConfirmation_)
            return refuse("The confirmation protected password is wrong. Please try again.", ids::kProtectConfirmBox);
    }
    // The stored passwords: a new password is needed to switch encryption on, and taken when the
    // user typed one; the placeholders never become a password.
    const bool locked = storeLocked();
    // True when the box is checked and encryption is off in the settings, or is on and the user
    // typed. For example, encryption already on with untouched boxes gives false, keeping the
    // current password.
    const bool newStorePassword = !locked && storeFlag_ && (!s.encryptStoredPasswords || storePasswordChanged_);
    const bool storeOff = !locked && !storeFlag_ && s.encryptStoredPasswords;
    if (newStorePassword) {
        // Switching encryption on without typing is refused as empty, even though the box shows a
        // text.
        if (!storePasswordChanged_ || storePassword_.empty()) return refuse(kStorePasswordEmpty, ids::kStorePasswordBox);
        if (onlyBlanks(storePassword_)) return refuse(kStorePasswordBlanks, ids::kStorePasswordBox);
        if (storePassword_ != storeConfirmation_) return refuse(kStoreConfirmationWrong, ids::kStoreConfirmBox);
    }
    // Before anything is stored, so that a refusal leaves all as it was.
    if (!saveConfigChoices()) return;
    // Applied only after the configuration file was written, so a failed save leaves the clipboard
    // lifetime as it was.
    platform::setSecretLifetime(clipboardClearSeconds_);

    // The confirmation is no longer needed once the checks have passed.
    secureWipe(protectConfirmation_);
    s.startWithWindows = startFlag_;
    s.useDefaultPassword = defaultPasswordFlag_;
    s.encryptWithPasswordCheck = false;  // the page's (disabled) check box
    s.confirmOnDecrypt = confirmFlag_;
    s.defaultPasses = static_cast<std::uint32_t>(passes_);

    // The warning appears only when the flag actually changes.
    if (invisibleFlag_ != s.invisibleMode)
        ShowOwnedMessage(this, "Warning", "",
                         invisibleFlag_ ? "You should restart the program to apply invisible mode"
                                        : "You should restart the program to turn off invisible mode",
                         kIconExclamation);
    s.invisibleMode = invisibleFlag_;

    // Runs after startWithWindows was assigned, so the entry follows the new choice.
    synchroniseAutostart();

    // The password is stored when protection is newly turned on or the user typed in a box; an
    // untouched placeholder is never stored.
    if ((protectFlag_ && !s.protectWithPassword) || passwordChanged_) {
        s.setProtectPassword(protectPassword_);
        passwordChanged_ = false;
    }
    s.protectWithPassword = protectFlag_;
    secureWipe(protectPassword_);
    // The boxes get the new password's placeholder, or protection is off and the stored password
    // is cleared.
    if (protectFlag_) {
        protectPassword_ = s.protectPlaceholder();
        protectConfirmation_ = protectPassword_;
    } else {
        s.clearProtectPassword();
    }

    // writeControls runs under writing_ and causes no dirtiness, so setClean's state holds.
    writeControls();
    setClean();

    for (int id : kHotKeyIds) {
        const std::uint32_t value = hotKeys_[hotKeyIndex(id)];
        if (services_.hotKeys != nullptr) {
            // Each key is unregistered before registering, so a key whose value didn't change can
            // be registered again.
            services_.hotKeys->unregisterHotKey(id);
            platform::RegisterPackedHotKey(*services_.hotKeys, id, value);  // a refusal is silent
        }
        // The value is stored even when the platform refused it or no platform exists.
        hotKeySetting(id) = value;
    }

    // Settings are saved before the store work below, which saves again when encryption is
    // switched on.
    s.saveSettings();
    if (newStorePassword) {
        // The typed password is moved into enableStoreEncryption, and the wipe below then acts on
        // what is left.
        enableStoreEncryption(s, std::move(storePassword_));  // saves settings.dat and forms.dat
    } else if (storeOff) {
        disableStoreEncryption(s);
    } else {
        // The user switched the format: an open encrypted list follows it (a locked one keeps its
        // variant; once it is open the page offers the switch).
        if (format_ != savedFormat_) followEncryptionFormat(s);
        // Persisted on every Apply that neither switches encryption on nor off.
        s.storedPasswords.persistStoredPasswords();
    }
    // The next Apply compares against this format, so the list follows the format only once per
    // switch.
    savedFormat_ = format_;
    // The store controls show what is now in force (also after a reported failure).
    secureWipe(storePassword_);
    secureWipe(storeConfirmation_);
    // With the flag cleared, onStoreStateChanged replaces the store boxes with the placeholder of
    // what is now stored.
    storePasswordChanged_ = false;
    onStoreStateChanged();
}

}  // namespace svk
