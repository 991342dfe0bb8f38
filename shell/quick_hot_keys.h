#pragma once
// The four global hot keys: select text in any other program, press one, and the selection is
// replaced by its encrypted (or decrypted) text, or the result is left on the clipboard.
//
// OnQuickHotKey runs the whole sequence on the user-interface thread: release the hot key's keys,
// block the user's input, send the copy shortcut, wait, show the wait box, read the clipboard,
// transform, write the clipboard, send the paste shortcut (the "Replace" keys), unblock. Input is
// unblocked on every way out and while the password dialog or a message is open.
//
// Only what the copy shortcut put on the clipboard just now is taken: when the clipboard got no new
// content (nothing selected), "No text selected. Nothing to ..." is said and nothing is written or
// pasted. Every write of the result is read back; one that did not take is said in plain words,
// and nothing is pasted then.
//
// A hot key that arrives while the sequence works (outside its dialogs and messages) waits until
// the sequence has ended, as a queued system message would; one pressed while the password dialog
// is open runs inside it (and ends silently when it needs a password dialog itself). One pressed
// while a message of the hot keys is open brings that message forward and does nothing else, so
// messages never stack. The messages and the password dialog stay on top of other windows and
// belong to the main window only while it is shown (a hidden or minimised owner would hide them).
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
// The id of a hot key's stable name; 0 for any other text.
int hotKeyIdOf(const std::string& name);

// Where a hot key came from: its key (a grab, the desktop portal) or a command line that a desktop
// shortcut runs (`--hot-key NAME`), whose keys the program does not know.
enum class HotKeySource { Key, Command };

// The copy shortcut put nothing new on the clipboard: nothing was selected.
inline constexpr char kNothingToEncrypt[] = "No text selected. Nothing to encrypt";
inline constexpr char kNothingToDecrypt[] = "No text selected. Nothing to decrypt";
// Where the user copies before pressing: the clipboard still holds the last result.
inline constexpr char kClipboardHoldsNothingNew[] =
    "The clipboard holds nothing new: copy the text first (Ctrl+C), then press the hot key.";
// A result the clipboard did not take (read back); nothing was pasted.
inline constexpr char kEncryptedNotOnClipboard[] =
    "The encrypted text could not be put on the clipboard: the clipboard still holds your text.";
inline constexpr char kDecryptedNotOnClipboard[] =
    "The decrypted text could not be put on the clipboard: the clipboard still holds your text.";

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
    void OnQuickHotKey(int id, HotKeySource source = HotKeySource::Key);

    // Whether keys synthesised for a command line reach the program that has the focus: false on a
    // Wayland desktop, where the command may come while a Wayland program has the focus; the
    // sequence then works on the clipboard alone.
    void setCommandKeysReachFocus(bool reach) { commandKeysReachFocus_ = reach; }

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
    // A message of the hot keys: raised when a key is pressed while it is open, never stacked.
    template <class F>
    void showBox(F&& show);
    // The main window while the user can see it; else none (the boxes then stand alone).
    QWidget* boxOwner() const;
    // The message of the clipboard-only sequence, the first time only.
    void noticeClipboardOnceOnly();

    AppSettings& settings_;
    platform::HotKeyPlatform& platform_;
    QPointer<QWidget> window_;
    std::function<void()> putWindowAway_;
    bool inputBlocked_ = false;
    bool working_ = false;  // a sequence is between its user interactions
    QPointer<QWidget> openBox_;  // the message of the hot keys now open, once it shows
    bool boxOpen_ = false;
    bool noticeShown_ = false;
    bool commandKeysReachFocus_ = true;  // the clipboard-only notice, in this run
    int depth_ = 0;         // sequences running, nested ones included
    std::vector<std::pair<int, HotKeySource>> waiting_;
    QPointer<ui::CWaitBox> waitBox_;  // the wait box of the innermost sequence, once shown
    // The clipboard's sequence number right after our last result was placed: in the clipboard-
    // only sequence the same number means the user copied nothing since.
    std::optional<std::uint64_t> placed_;
};

}  // namespace svk
