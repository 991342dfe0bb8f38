/*
 * Edits one stored-password entry in a modal dialog and vets it before the caller stores it. Each
 * action first calls readControls to copy the controls into entry_ and the mode and mark flags,
 * changes those members, then calls writeControls to show the result, so the members carry the
 * state between clicks. The radio buttons switch between one password, where the decryption
 * password mirrors the encryption one and its controls are disabled, and two. Go opens only http
 * or https addresses through webAddressToOpen; OK trims, checks, confirms new default marks and
 * accepts.
 */
#include "dialogs/password_record_dialog.h"

#include <QDesktopServices>
#include <QLineEdit>
#include <QRegularExpression>
#include <QUrl>

#include "dialogs/owned_messages.h"
#include "dialogs/password_generate_dialog.h"
#include "platform/message_seam.h"
#include "resources/dialog_templates.h"
#include "resources/templates/password_record_template.h"
#include "store/app_settings.h"
#include "store/storable_entry.h"
#include "ui/text_codec.h"

namespace svk {

namespace ids = ui::password_record;

namespace {

// Returns the text without leading and trailing blanks, or an empty text when it holds only
// blanks. For "  ab \n" the first non-blank is at 2 and the last at 3, giving substr(2, 2), which
// is "ab".
std::string trimmed(const std::string& text) {
    const char* blanks = " \t\r\n\v\f";
    auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The old contents are wiped before the trimmed copy replaces them, so a password's untrimmed
// bytes do not stay behind.
void trimInPlace(std::string& text) {
    std::string t = trimmed(text);
    secureWipe(text);
    text = std::move(t);
}

}  // namespace

std::string webAddressToOpen(const std::string& address) {
    const QString text = ui::toQString(trimmed(address));
    QString candidate = text;
    if (!text.contains(QStringLiteral("://"))) {
        // A bare host: letters, digits, dots and hyphens, perhaps a port, then a path.
        static const QRegularExpression bareHost(QStringLiteral("^[A-Za-z0-9.-]+(:[0-9]+)?([/?#].*)?$"));
        if (!bareHost.match(text).hasMatch()) return {};
        candidate = QStringLiteral("http://") + text;
    }
    const QUrl url(candidate, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return {};
    // The fully encoded form of the parsed URL is returned, not the raw input.
    return ui::toBytes(url.toString(QUrl::FullyEncoded));
}

CWindowSavedValue::CWindowSavedValue(AppSettings& settings, const StoredPassword& entry, QWidget* owner, int index)
    : ui::CDialogBox(owner), settings_(settings), entry_(entry), index_(index) {
    buildFromTemplate(*ui::findDialogTemplate(ids::kDialogId));
    // What an address looks like, shown only while the box is empty and never stored.
    if (auto* url = ui::control<QLineEdit>(this, ids::kUrlBox)) url->setPlaceholderText(QString::fromLatin1(kUrlHint));
    // Initialisation.
    encryptionDefault_ = entry_.isDefaultForEncryption();
    decryptionDefault_ = entry_.isDefaultForDecryption();
    // Equal passwords on the entry open the dialog in one-password mode.
    passwordMode_ = entry_.encryptionPassword == entry_.decryptionPassword ? kOnePassword : kDifferentPasswords;
    writeControls();
    // The mode handler reads the controls that writeControls has just filled, then enables or
    // disables the decryption controls to match the mode.
    if (passwordMode_ == kOnePassword)
        onePassword();
    else
        differentPasswords();
}

CWindowSavedValue::~CWindowSavedValue() { entry_.wipe(); }

// Each old password is wiped before the box's text overwrites it.
void CWindowSavedValue::readControls() {
    entry_.login = ui::readText(this, ids::kLoginBox);
    secureWipe(entry_.encryptionPassword);
    entry_.encryptionPassword = ui::readText(this, ids::kEncryptionPasswordBox);
    secureWipe(entry_.decryptionPassword);
    entry_.decryptionPassword = ui::readText(this, ids::kDecryptionPasswordBox);
    entry_.url = ui::readText(this, ids::kUrlBox);
    // The mode follows the different-passwords radio alone; any other state counts as one
    // password.
    passwordMode_ = ui::readChecked(this, ids::kDifferentPasswordsRadio) ? kDifferentPasswords : kOnePassword;
    encryptionDefault_ = ui::readChecked(this, ids::kDefaultForEncryptionCheck);
    decryptionDefault_ = ui::readChecked(this, ids::kDefaultForDecryptionCheck);
}

void CWindowSavedValue::writeControls() {
    ui::writeText(this, ids::kLoginBox, entry_.login);
    ui::writeText(this, ids::kEncryptionPasswordBox, entry_.encryptionPassword);
    ui::writeText(this, ids::kDecryptionPasswordBox, entry_.decryptionPassword);
    ui::writeText(this, ids::kUrlBox, entry_.url);
    ui::writeChecked(this, ids::kSamePasswordRadio, passwordMode_ == kOnePassword);
    ui::writeChecked(this, ids::kDifferentPasswordsRadio, passwordMode_ == kDifferentPasswords);
    ui::writeChecked(this, ids::kDefaultForEncryptionCheck, encryptionDefault_);
    ui::writeChecked(this, ids::kDefaultForDecryptionCheck, decryptionDefault_);
}

// Only clicks act; other notifications are ignored.
void CWindowSavedValue::onCommand(int id, int notification) {
    if (notification != ui::kNotifyClicked) return;
    switch (id) {
    case ids::kSamePasswordRadio: onePassword(); break;
    case ids::kDifferentPasswordsRadio: differentPasswords(); break;
    case ids::kGenerateEncryptionButton:
    case ids::kGenerateDecryptionButton: generate(id); break;
    case ids::kGoButton: go(); break;
    case ids::kOkButton: ok(); break;
    case ids::kCancelButton: reject(); break;
    default: break;
    }
}

void CWindowSavedValue::onePassword() {
    readControls();
    // The copy comes from the value just read, so switching to one password discards what the
    // decryption box held.
    entry_.decryptionPassword = entry_.encryptionPassword;
    // The default-for-decryption box stays usable: the one password can be that default too.
    ui::enableControl(this, ids::kDecryptionPasswordBox, false);
    ui::enableControl(this, ids::kDecryptionPasswordLabel, false);
    ui::enableControl(this, ids::kGenerateDecryptionButton, false);
    writeControls();
}

void CWindowSavedValue::differentPasswords() {
    readControls();
    ui::enableControl(this, ids::kDecryptionPasswordBox, true);
    ui::enableControl(this, ids::kDecryptionPasswordLabel, true);
    ui::enableControl(this, ids::kGenerateDecryptionButton, true);
    ui::enableControl(this, ids::kDefaultForDecryptionCheck, true);
    writeControls();
}

// The boxes are read first so the final writeControls keeps the user's edits. A cancelled
// generator leaves the entry unchanged. In one-password mode, a generated encryption password also
// fills the decryption password so the two stay equal.
void CWindowSavedValue::generate(int button) {
    readControls();
    CPassGenerate generator(settings_, this);
    if (generator.exec() == QDialog::Accepted) {
        if (button == ids::kGenerateEncryptionButton) {
            entry_.encryptionPassword = generator.password();
            if (passwordMode_ == kOnePassword) entry_.decryptionPassword = generator.password();
        } else {
            entry_.decryptionPassword = generator.password();
        }
    }
    writeControls();
}

void CWindowSavedValue::go() {
    readControls();
    const std::string address = webAddressToOpen(entry_.url);
    if (address.empty()) {
        // Opening anything else (a file, a program's own scheme) could start a program.
        ShowOwnedMessage(this, "Warning", "",
                         "\"" + trimmed(entry_.url) + "\" is not a web address. Only http and https addresses are opened.",
                         kIconExclamation);
        return;
    }
    // The address passed to the desktop is the normalised one; a false result means nothing could
    // be started to open it.
    if (QDesktopServices::openUrl(QUrl(ui::toQString(address), QUrl::StrictMode))) return;
    ShowOwnedMessage(this, "Warning", "", noBrowserText(address), kIconExclamation);
}

std::string noBrowserText(const std::string& address) {
    return "No web browser could be started to open \"" + address +
           "\". Install one, or copy the address into the browser you use.";
}

void CWindowSavedValue::ok() {
    readControls();
    // The copy is made again so that an edit to the encryption box since the last mode switch also
    // reaches the decryption password.
    if (passwordMode_ == kOnePassword) entry_.decryptionPassword = entry_.encryptionPassword;
    trimInPlace(entry_.login);
    trimInPlace(entry_.encryptionPassword);
    trimInPlace(entry_.decryptionPassword);
    trimInPlace(entry_.url);
    // The checks run in order (login, encryption password, decryption password) and only the first
    // empty field is reported. Trimming first means a text made only of blanks counts as empty.
    const char* problem = entry_.login.empty()                ? "You should enter user name"
                          : entry_.encryptionPassword.empty() ? "You should enter password for encryption"
                          : entry_.decryptionPassword.empty() ? "You should enter password for decryption"
                                                              : nullptr;
    if (problem != nullptr) {
        ShowOwnedMessage(this, "Warning", "", problem, kIconExclamation);
        return;
    }
    StoredPasswordList& list = settings_.storedPasswords;
    // Before any other entry loses its mark below.
    if (auto refusal = refuseStoredEntry(list, entry_, index_ == kNewEntry ? list.count() : index_)) {
        ShowOwnedMessage(this, "Warning", "", refusal->text, kIconExclamation);
        return;
    }
    // The question is asked only when the mark is newly set. Answering No returns with the dialog
    // still open and no marks cleared; Yes clears the mark on every entry of the list before this
    // entry's own mark is set below.
    if (encryptionDefault_ && !entry_.isDefaultForEncryption()) {
        if (!AskOwnedYesNo(this, "Warning", "",
                           "Are you sure you want to set current password as default password for encryption?",
                           kIconQuestion))
            return;
        list.clearEncryptionMarks();
    }
    if (decryptionDefault_ && !entry_.isDefaultForDecryption()) {
        if (!AskOwnedYesNo(this, "Warning", "",
                           "Are you sure you want to set current password as default password for decryption?",
                           kIconQuestion))
            return;
        list.clearDecryptionMarks();
    }
    // The marks are stored as the set or clear constants the list uses, not as booleans.
    entry_.defaultForEncryption = encryptionDefault_ ? kDefaultMarkSet : kDefaultMarkClear;
    entry_.defaultForDecryption = decryptionDefault_ ? kDefaultMarkSet : kDefaultMarkClear;
    // The trimmed texts are shown before the dialog closes.
    writeControls();
    accept();
}

}  // namespace svk
