#include "shell/quick_hot_keys.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <memory>

#include "cipher/encrypted_text.h"
#include "cipher/modern_key_cost.h"
#include "cipher/modern_messages.h"
#include "cipher/secure_wipe.h"
#include "dialogs/owned_messages.h"
#include "dialogs/password_entry_dialog.h"
#include "dialogs/wait_box.h"
#include "operations/text_decryption.h"
#include "operations/text_encryption.h"
#include "page_services/modern_text_task.h"
#include "page_services/page_clipboard.h"
#include "page_services/password_dialog_prompt.h"
#include "platform/core/text_encoding.h"
#include "platform/hot_key_platform.h"
#include "platform/message_seam.h"
#include "store/app_config.h"
#include "store/app_settings.h"
#include "store/encryption_format.h"

namespace svk {

namespace {

// The sequence's waits, in milliseconds: for the window being hidden, the copy, before the
// transformation, before writing the clipboard, before the paste.
constexpr int kWaitHidden = 50;
constexpr int kWaitCopied = 250;
constexpr int kWaitRead = 10;
constexpr int kWaitBeforeWrite = 111;
constexpr int kWaitBeforePaste = 100;
// A slow program may take longer than the first wait to answer the copy shortcut: this many more
// waits of the same length before nothing new on the clipboard means nothing was selected.
constexpr int kLateCopyWaits = 7;

struct HotKeyText {
    int id;
    const char* name;
    const char* caption;
};
constexpr HotKeyText kHotKeyTexts[] = {
    {HOTKEY_ENCRYPT_REPLACE, "encrypt-and-replace", "Encrypt and Replace"},
    {HOTKEY_DECRYPT_REPLACE, "decrypt-and-replace", "Decrypt and Replace"},
    {HOTKEY_ENCRYPT_COPY, "encrypt-and-copy", "Encrypt and Copy"},
    {HOTKEY_DECRYPT_COPY, "decrypt-and-copy", "Decrypt and Copy"},
};

// While alive, a window of the program that shows (a message, the password dialog) stays on top
// of the other programs' windows and takes the focus: it comes from a key pressed in another
// program, whose window would otherwise cover it. The first one shown is noted in `shown`.
class OnTopWhileOpen : public QObject {
public:
    explicit OnTopWhileOpen(QPointer<QWidget>* shown) : shown_(shown) { qApp->installEventFilter(this); }
    ~OnTopWhileOpen() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (!widget->isWindow() || qobject_cast<ui::CWaitBox*>(widget) != nullptr) return false;
        if (QWindow* window = widget->windowHandle())
            window->setFlags(window->flags() | Qt::WindowStaysOnTopHint);
        widget->raise();
        widget->activateWindow();
        if (shown_ != nullptr && *shown_ == nullptr) *shown_ = widget;
        return false;
    }

private:
    QPointer<QWidget>* shown_;
};

bool isEncryption(int id) { return id == HOTKEY_ENCRYPT_REPLACE || id == HOTKEY_ENCRYPT_COPY; }
bool isReplace(int id) { return id == HOTKEY_ENCRYPT_REPLACE || id == HOTKEY_DECRYPT_REPLACE; }

}  // namespace

const char* hotKeyName(int id) {
    for (const HotKeyText& t : kHotKeyTexts)
        if (t.id == id) return t.name;
    return "";
}

int hotKeyIdOf(const std::string& name) {
    for (const HotKeyText& t : kHotKeyTexts)
        if (name == t.name) return t.id;
    return 0;
}

const char* hotKeyCaption(int id) {
    for (const HotKeyText& t : kHotKeyTexts)
        if (t.id == id) return t.caption;
    return "";
}

// One run of the sequence: on every way out the input is unblocked, the wait box goes, and hot
// keys that had to wait are delivered afterwards.
class CQuickHotKeys::Sequence {
public:
    explicit Sequence(CQuickHotKeys& owner)
        : owner_(owner), wasWorking_(owner.working_), outerWaitBox_(owner.waitBox_) {
        ++owner_.depth_;
        owner_.working_ = true;
    }
    ~Sequence() {
        waitBox.reset();
        owner_.waitBox_ = outerWaitBox_;
        owner_.unblockInput();
        owner_.working_ = wasWorking_;
        if (--owner_.depth_ == 0 && !owner_.waiting_.empty()) {
            std::vector<std::pair<int, HotKeySource>> waiting;
            waiting.swap(owner_.waiting_);
            for (const auto& entry : waiting)
                QTimer::singleShot(0, owner_.window_, [o = &owner_, id = entry.first, source = entry.second] {
                    o->OnQuickHotKey(id, source);
                });
        }
    }

    std::unique_ptr<ui::CWaitBox> waitBox;

    // Shows the wait box with its text; user interactions hide it (see withUserInteraction).
    void showWaitBox(bool encryption) {
        waitBox = std::make_unique<ui::CWaitBox>(nullptr, "", "", "", kIconExclamation);
        waitBox->setCaption("Please wait ...");
        waitBox->setText(encryption ? "Your text is being encrypted" : "Your text is being decrypted");
        waitBox->show();
        owner_.waitBox_ = waitBox.get();
    }

private:
    CQuickHotKeys& owner_;
    bool wasWorking_;
    QPointer<ui::CWaitBox> outerWaitBox_;  // a sequence run inside another's dialog
};

CQuickHotKeys::CQuickHotKeys(AppSettings& settings, platform::HotKeyPlatform& platform, QWidget* window)
    : settings_(settings), platform_(platform), window_(window) {}

CQuickHotKeys::~CQuickHotKeys() { unblockInput(); }

std::uint32_t CQuickHotKeys::packedValue(int id) const {
    switch (id) {
        case HOTKEY_ENCRYPT_REPLACE:
            return settings_.hotKeyEncryptReplace;
        case HOTKEY_DECRYPT_REPLACE:
            return settings_.hotKeyDecryptReplace;
        case HOTKEY_ENCRYPT_COPY:
            return settings_.hotKeyEncryptCopy;
        case HOTKEY_DECRYPT_COPY:
            return settings_.hotKeyDecryptCopy;
        default:
            return 0;
    }
}

void CQuickHotKeys::RegisterQuickHotKeys() {
    for (int id = HOTKEY_ENCRYPT_REPLACE; id <= HOTKEY_DECRYPT_COPY; ++id) {
        platform_.describeHotKey(id, hotKeyName(id), hotKeyCaption(id));
        platform::RegisterPackedHotKey(platform_, id, packedValue(id));
    }
}

void CQuickHotKeys::UnregisterQuickHotKeys() {
    for (int id = HOTKEY_ENCRYPT_REPLACE; id <= HOTKEY_DECRYPT_COPY; ++id) platform_.unregisterHotKey(id);
}

void CQuickHotKeys::blockInput() {
    if (inputBlocked_) return;
    // When blocking is not possible the sequence still runs; the user may only disturb it.
    platform_.blockInput(true);
    inputBlocked_ = true;
}

void CQuickHotKeys::unblockInput() {
    if (!inputBlocked_) return;
    platform_.blockInput(false);
    inputBlocked_ = false;
}

template <class F>
auto CQuickHotKeys::withUserInteraction(F&& interaction) {
    // "Your text is being decrypted" beside a warning that it was not, or beside the password
    // dialog, tells the user something untrue; it comes back when the work goes on.
    if (waitBox_) waitBox_->hide();
    unblockInput();
    const bool wasWorking = working_;
    working_ = false;  // hot keys pressed now run inside the dialog's loop
    struct Restore {
        bool& working;
        bool value;
        ~Restore() { working = value; }
    } restore{working_, wasWorking};
    return interaction();
}

QWidget* CQuickHotKeys::boxOwner() const {
    if (window_ == nullptr || !window_->isVisible() || window_->isMinimized()) return nullptr;
    return window_;
}

template <class F>
void CQuickHotKeys::showBox(F&& show) {
    boxOpen_ = true;
    openBox_ = nullptr;
    OnTopWhileOpen onTop(&openBox_);
    withUserInteraction(show);
    boxOpen_ = false;
    openBox_ = nullptr;
}

void CQuickHotKeys::showWarning(const char* text) {
    showBox([&] { ShowOwnedMessage(boxOwner(), "Warning", "", text, kIconExclamation); });
}

void CQuickHotKeys::showPlain(const char* text) {
    showBox([&] { ShowPlainMessage(boxOwner(), text); });
}

void CQuickHotKeys::noticeClipboardOnceOnly() {
    const std::string path = appConfigPath(settings_.dataFolder);
    AppConfig config;
    // An unreadable file is not saved over (its other lines would be lost); the message then
    // comes again next time, which is the lesser harm.
    const bool readable = config.load(path) == 0;
    if (noticeShown_ || (readable && config.get(kClipboardNoticeKey).has_value())) return;
    // Remembered before it shows: a key pressed while it is open must not show it again.
    noticeShown_ = true;
    if (readable) {
        config.set(kClipboardNoticeKey, "shown");
        config.save(path);
    }
    showBox([&] { ShowOwnedMessage(boxOwner(), "Hot Keys", "", kClipboardHotKeysNotice, kIconInformation); });
}

void CQuickHotKeys::OnQuickHotKey(int id, HotKeySource source) {
    if (id < HOTKEY_ENCRYPT_REPLACE || id > HOTKEY_DECRYPT_COPY) return;
    if (boxOpen_) {
        // The user has not seen it yet, perhaps: bring it forward instead of a second one.
        if (openBox_) {
            openBox_->raise();
            openBox_->activateWindow();
        }
        return;
    }
    if (working_) {
        waiting_.emplace_back(id, source);
        return;
    }
    const std::uint32_t value = packedValue(id);
    const int key = platform::packedVirtualKey(value);
    const unsigned flags = platform::packedFlags(value);
    const bool encryption = isEncryption(id);
    const bool replace = isReplace(id);

    // 1. The wait box is made when it is shown (step 6); nothing is visible before.
    Sequence sequence(*this);

    // 2. The main window goes away (and stays away), so the copy reaches the other program.
    if (window_ != nullptr && window_->isVisible()) {
        if (putWindowAway_)
            putWindowAway_();
        else
            window_->hide();
        platform_.pause(kWaitHidden);
    }

    // Without keys that reach the other program, the user has copied the text already.
    const bool command = source == HotKeySource::Command;
    const bool keys = platform_.synthesisedKeysReachFocus() && (!command || commandKeysReachFocus_);
    if (keys) {
        // 3. Release the hot key's own keys, so that they do not mix with the shortcut. A
        // desktop's shortcut that ran the command may hold any modifier: all of them go up.
        if (command || (flags & platform::kHotKeyAlt)) platform_.sendKey(platform::kVkAlt, false);
        if (command || (flags & platform::kHotKeyControl)) platform_.sendKey(platform::kVkControl, false);
        if (command || (flags & platform::kHotKeyShift)) platform_.sendKey(platform::kVkShift, false);
        if (!command) platform_.sendKey(key, false);

        // 4., 5. Block the user, copy the selection. With nothing selected the copy leaves the
        // clipboard as it was: an older text (perhaps a secret decrypted earlier) must not be
        // taken for the selection, so only a new content counts.
        blockInput();
        const std::uint64_t before = platform_.clipboardSequence();
        const int copyKey = platform_.virtualKeyOf('c');
        platform_.sendKey(platform::kVkControl, true);
        platform_.sendKey(copyKey, true);
        platform_.sendKey(platform::kVkControl, false);
        platform_.sendKey(copyKey, false);
        platform_.pause(kWaitCopied);
        for (int late = 0; late < kLateCopyWaits && platform_.clipboardSequence() == before; ++late)
            platform_.pause(kWaitCopied);
        if (platform_.clipboardSequence() == before) {
            showPlain(encryption ? kNothingToEncrypt : kNothingToDecrypt);
            return;
        }
    } else {
        noticeClipboardOnceOnly();
        // The user copies before pressing; what is there now must be newer than our last result.
        if (placed_.has_value() && platform_.clipboardSequence() == *placed_) {
            showPlain(kClipboardHoldsNothingNew);
            return;
        }
    }

    // 6. The wait box.
    sequence.showWaitBox(encryption);

    // 7. The selection from the clipboard.
    WipedString text;
    switch (platform_.readClipboardText(text.get())) {
        case platform::ClipboardStatus::Ok:
            break;
        case platform::ClipboardStatus::NoText:
            showPlain("Can't access the clipboard");
            return;
        case platform::ClipboardStatus::Unreadable:
            showPlain(encryption ? kNothingToEncrypt : kNothingToDecrypt);
            return;
        default:
            showPlain("The clipboard is temporarily unavailable");
            return;
    }

    // 8., 9. Transform it; an empty result writes nothing (its reason was shown, if any).
    platform_.pause(kWaitRead);
    WipedString result(encryption ? QuickEncrypt(text.get()) : QuickDecrypt(text.get()));
    if (result.get().empty()) return;

    // 10. Open the clipboard.
    platform_.pause(kWaitBeforeWrite);
    if (const platform::ClipboardStatus opened = platform_.openClipboardForText();
        opened != platform::ClipboardStatus::Ok) {
        // Told as the "Copy" buttons tell it; no room for the text is silent.
        if (const char* failure = clipboardFailureText(opened)) showPlain(failure);
        return;
    }

    // 11., 12. The wait box goes; the result onto the clipboard. A decrypted text is a secret.
    sequence.waitBox.reset();
    if (replace && keys) platform_.pause(kWaitBeforePaste);
    const platform::ClipboardStatus written =
        platform_.putClipboardText(encryption ? result.get() : utf8FromText(result.get()), !encryption);
    if (written != platform::ClipboardStatus::Ok) {
        // Never silent: after "Encrypt and Copy" the user would paste the plain text believing it
        // encrypted. Nothing is pasted either.
        if (written != platform::ClipboardStatus::NoMemory)
            showPlain(encryption ? kEncryptedNotOnClipboard : kDecryptedNotOnClipboard);
        return;
    }
    placed_ = platform_.clipboardSequence();

    // 13. The "Replace" keys paste it over the selection.
    if (replace && keys) {
        const int pasteKey = platform_.virtualKeyOf('v');
        platform_.sendKey(platform::kVkControl, true);
        platform_.sendKey(pasteKey, true);
        platform_.sendKey(platform::kVkControl, false);
        platform_.sendKey(pasteKey, false);
    }
    // 14. The sequence's end unblocks the input.
}

PasswordCallback CQuickHotKeys::passwordDialog(std::optional<int> fixedPasses) {
    // The password dialog the way the hot keys show it: input unblocked, the other program's
    // focus kept; after "Ok" the input is blocked again and the wait box back.
    return [this, fixedPasses](const PasswordRequest& r, PasswordAnswer& a) {
        OnTopWhileOpen onTop(nullptr);
        const bool ok = withUserInteraction([&] {
            // The dialog takes the focus; the paste that follows must reach the other program again.
            platform_.rememberFocus();
            const bool given = PasswordDialogPrompt(settings_).askPassword(nullptr, r, a);
            platform_.restoreFocus();
            return given;
        });
        if (!ok) return false;
        if (fixedPasses) a.passes = *fixedPasses;
        blockInput();
        if (waitBox_) waitBox_->show();
        return true;
    };
}

void CQuickHotKeys::showTextOutcome(const TextOutcome& outcome) {
    switch (outcome.status) {
        case TextStatus::Ok:
        case TextStatus::Cancelled:
        case TextStatus::CipherFailed:  // reported by the cipher layer
        case TextStatus::Empty:         // the clipboard gives no empty text; nothing to write back
            return;
        case TextStatus::NotEncrypted:
            showWarning(kTextNotEncrypted);
            return;
        case TextStatus::WrongPassword:
            showWarning(kWrongPassword);
            return;
        case TextStatus::ZeroCharacter:
            showWarning(kSelectionWithZeroCharacter);
            return;
        case TextStatus::KeyCostRefused: {
            // A sequence in another program's window is no place to spend a gibibyte on a key.
            const std::string text = outcome.keyCost + "\n" + kModernKeyCostHotKeys;
            showBox([&] { ShowOwnedMessage(boxOwner(), "Warning", "", text, kIconExclamation); });
            return;
        }
        case TextStatus::ModernFailed:
            if (const auto message = modernFailureMessage(outcome.modern, ModernSubject::Text, outcome.memoryKiB))
                showBox([&] { ShowMessage(message->caption, message->groupTitle, message->text); });
            return;
    }
}

std::string CQuickHotKeys::QuickEncrypt(const std::string& text) {
    TextEncryptionSteps steps;
    steps.settings = &settings_;
    // The choice of the Settings page, as it stands in the configuration file now.
    steps.format = chosenEncryptionFormat(settings_.dataFolder);
    steps.checkFlag = settings_.encryptWithPasswordCheck;
    // The passes are always the default ones, whatever the dialog shows.
    steps.askPassword = passwordDialog(static_cast<int>(settings_.defaultPasses));
    steps.runKeyWork = runWithBusyCursor;
    TextEncryption done = encryptText(text, steps);
    showTextOutcome(done.outcome);
    return std::move(done.encrypted);
}

std::string CQuickHotKeys::QuickDecrypt(const std::string& text) {
    std::string input = text;
    TextDecryptionSteps steps;
    steps.settings = &settings_;
    steps.askPassword = passwordDialog(std::nullopt);
    // Refused: the mapping says why.
    steps.acceptKeyCost = [](const std::string&) { return false; };
    // The sequence's wait box is up already; hot keys pressed meanwhile wait for the sequence.
    steps.runKeyWork = runServingEvents;
    TextDecryption done = decryptText(input, steps);
    secureWipe(input);
    showTextOutcome(done.outcome);
    std::string plain = std::move(done.plain);
    secureWipe(done.plain);  // a moved-from short string keeps its characters in place
    return plain;
}

}  // namespace svk
