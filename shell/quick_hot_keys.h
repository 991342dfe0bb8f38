#pragma once
// The four global hot keys: select text in any other program, press one, and the selection is
// replaced by its encrypted (or decrypted) text, or the result is left on the clipboard.
//
// OnQuickHotKey runs the whole sequence on the user-interface thread: release the hot key's keys,
// block the user's input, send the copy shortcut, wait, show the wait box, read the clipboard,
// transform, write the clipboard, send the paste shortcut (the "Replace" keys), unblock. Input is
// unblocked on every way out and while the password dialog or a message is open.
//
// A hot key that arrives while the sequence works (outside its dialogs and messages) waits until
// the sequence has ended, as a queued system message would; one pressed while the password dialog
// or a message is open runs inside it (and ends silently when it needs a password dialog itself).
//
// Encryption writes the format chosen on the Settings page (the configuration file in the data
// folder of the settings). Nothing written here carries a password check value, and a text with a
// zero character is refused in the compatible format: it cannot carry it.
//
// Where synthesised keys cannot reach the program that has the focus (a Wayland desktop, whose
// hot keys come through the desktop portal), the sequence works on the clipboard alone: the user
// copies, presses the hot key and pastes; the "... and Replace" keys leave their result on the
// clipboard like the "... and Copy" ones. The first such use says so once (remembered in the
// configuration file of the data folder).
//
// A selection in the modern format (told by its armor, whatever format new encryptions use) is
// decrypted with the password asked once, since a wrong one is detected; its key derivation runs
// off this thread behind the sequence's wait box.
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "operations/password_question.h"

namespace svk {

namespace platform {
class HotKeyPlatform;
}
namespace ui {
class CWaitBox;
}

class AppSettings;
struct TextOutcome;

// Hot-key ids; also the control ids of the Settings page's hot-key fields.
inline constexpr int HOTKEY_ENCRYPT_REPLACE = 160;
inline constexpr int HOTKEY_DECRYPT_REPLACE = 161;
inline constexpr int HOTKEY_ENCRYPT_COPY = 162;
inline constexpr int HOTKEY_DECRYPT_COPY = 163;

// The first use of a hot key on a desktop where it works on the clipboard alone.
inline constexpr char kClipboardHotKeysNotice[] =
    "On this desktop the program cannot press keys in other programs, so the hot keys work on the "
    "clipboard: copy the text first (Ctrl+C), press the hot key, then paste the result (Ctrl+V). "
    "\"Encrypt and Replace\" and \"Decrypt and Replace\" also leave their result on the clipboard.\n"
    "This message is shown once.";
// The key of the configuration file that remembers the message was shown.
inline constexpr char kClipboardNoticeKey[] = "clipboard-hot-keys-notice";

// The name the desktop lists a hot key under (stable across runs) and its caption; empty for an
// id that is not a hot key.
const char* hotKeyName(int id);
const char* hotKeyCaption(int id);

inline constexpr char kSelectionWithZeroCharacter[] =
    "The text contains a zero character, which an encrypted text cannot carry. Nothing was encrypted.";

class CQuickHotKeys {
public:
    // `window` is the main window: hidden at the start of a sequence, owner of its messages.
    CQuickHotKeys(AppSettings& settings, platform::HotKeyPlatform& platform, QWidget* window);
    ~CQuickHotKeys();
    CQuickHotKeys(const CQuickHotKeys&) = delete;
    CQuickHotKeys& operator=(const CQuickHotKeys&) = delete;

    // How the main window goes out of the way at the start of a sequence; unset: it is hidden.
    void setPutWindowAway(std::function<void()> putAway) { putWindowAway_ = std::move(putAway); }

    // Registers ids 160 to 163 with the four settings (a refused key is silent).
    void RegisterQuickHotKeys();
    void UnregisterQuickHotKeys();

    // The hot-key message (the owner routes the platform's hot keys here): the whole sequence for
    // ids 160 to 163, nothing for others.
    void OnQuickHotKey(int id);

    // The text transformed; empty when nothing is to be written back (every reason was shown, or
    // the password dialog was cancelled).
    std::string QuickEncrypt(const std::string& text);
    std::string QuickDecrypt(const std::string& text);

    // The packed value of a hot-key id's setting.
    std::uint32_t packedValue(int id) const;

private:
    class Sequence;
    void blockInput();
    void unblockInput();
    // Shows a message (or runs the password dialog) with input unblocked, letting hot keys run
    // inside it. The wait box goes out of sight first: nothing is being worked on meanwhile.
    template <class F>
    auto withUserInteraction(F&& interaction);
    void showWarning(const char* text);
    // The password dialog of the text operations: input unblocked while it is open, blocked again
    // after "Ok". `fixedPasses`: the passes used whatever the dialog says.
    PasswordCallback passwordDialog(std::optional<int> fixedPasses);
    // The one place that says how a text operation of a hot key ended.
    void showTextOutcome(const TextOutcome& outcome);
    void showPlain(const char* text);
    // The message of the clipboard-only sequence, the first time only.
    void noticeClipboardOnceOnly();

    AppSettings& settings_;
    platform::HotKeyPlatform& platform_;
    QPointer<QWidget> window_;
    std::function<void()> putWindowAway_;
    bool inputBlocked_ = false;
    bool working_ = false;  // a sequence is between its user interactions
    int depth_ = 0;         // sequences running, nested ones included
    std::vector<int> waiting_;
    QPointer<ui::CWaitBox> waitBox_;  // the wait box of the innermost sequence, once shown
};

}  // namespace svk
