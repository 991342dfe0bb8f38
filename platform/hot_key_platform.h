#pragma once
// What the hot-key sequence needs of the desktop: global hot keys, synthesised key presses,
// blocking the user's input, the clipboard's plain text and the sequence's short waits. The X11
// implementation is platform/qt/x11_hot_key_platform.h; on Wayland desktops with the desktop
// portal, platform/qt/portal_hot_key_platform.h takes the hot keys; tests use
// FakeHotKeyPlatform, which records every call.
//
// User-interface thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/packed_hot_key.h"

namespace svk::platform {

// Virtual-key codes the sequence itself sends.
inline constexpr int kVkShift = 0x10;
inline constexpr int kVkControl = 0x11;
inline constexpr int kVkAlt = 0x12;

enum class ClipboardStatus {
    Ok,
    Unavailable,  // the clipboard cannot be opened (or, writing, cannot be taken over)
    NoText,       // it holds no text
    Unreadable,   // it holds text that cannot be read
    CannotEmpty,  // writing: the old content cannot be dropped
    NoMemory,     // writing: no room for the text
    NotTaken,     // writing: read back, the clipboard does not hold the text (refused or taken at once)
};

// Where the desktop owns the keys: what it made of the program's shortcuts.
enum class DesktopBinding {
    NotAsked,      // nothing asked (yet), or the desktop does not own the keys
    Waiting,       // asked, no answer yet
    Bound,         // at least one shortcut has a key
    NothingBound,  // the desktop took the shortcuts but gave none of them a key
    Refused,       // the user declined
    Failed,        // the desktop gave an error
};

class HotKeyPlatform {
public:
    using HotKeyHandler = std::function<void(int id)>;

    virtual ~HotKeyPlatform() = default;

    // Where pressed hot keys go (their id), called later from the event loop, never from inside
    // registerHotKey or another call of this interface.
    void setHotKeyHandler(HotKeyHandler handler) { handler_ = std::move(handler); }
    // Called when the desktop changed the keys of its own accord (desktopOwnsKeys()).
    void setTriggersChangedHandler(std::function<void()> handler) { triggersChanged_ = std::move(handler); }

    // Names a hot key for the desktop before it is registered: a stable name ("encrypt-and-copy")
    // and the caption the user sees in the desktop's shortcut settings. Only platforms where the
    // desktop lists the program's shortcuts use it.
    virtual void describeHotKey(int /*id*/, const std::string& /*name*/, const std::string& /*caption*/) {}
    // Whether the desktop decides the keys (the user changes them in its own shortcut settings);
    // registerHotKey then only proposes the user's keys.
    virtual bool desktopOwnsKeys() const { return false; }
    // The key the desktop has given the id, in its own words ("Ctrl+Alt+E"); empty when none (or
    // the desktop does not own the keys).
    virtual std::string desktopTrigger(int /*id*/) const { return {}; }
    // What the desktop made of the shortcuts; the triggers-changed handler hears of a change.
    virtual DesktopBinding desktopBinding() const { return DesktopBinding::NotAsked; }
    // Whether synthesised keys reach the program that has the focus. False where the desktop lets
    // no program type into another (Wayland): the sequence then works on the clipboard alone.
    virtual bool synthesisedKeysReachFocus() const { return true; }

    // Registers the key (a virtual-key code) with registration modifiers (kModAlt, kModControl,
    // kModShift) under the id, replacing what the id had. False when the system refuses it (another
    // program holds the combination) or the key has no equivalent here; nothing is held then.
    virtual bool registerHotKey(int id, unsigned modifiers, int virtualKey) = 0;
    // Releases the id; nothing happens for an id that is not registered.
    virtual void unregisterHotKey(int id) = 0;

    // A synthesised press (down) or release of a virtual key, as if typed on the keyboard.
    virtual void sendKey(int virtualKey, bool down) = 0;
    // The virtual key that types the character in the current keyboard layout; 0 when none.
    virtual int virtualKeyOf(char character) = 0;

    // Blocks (true) or unblocks (false) the keyboard and mouse of the user; the synthesised keys
    // still go through. False when blocking is not possible now (nothing is blocked then).
    virtual bool blockInput(bool block) = 0;

    // The clipboard's text as UTF-8 bytes, with its line breaks as CR LF: the form texts have in
    // the encrypted format, so that a text wrapped by a mail program is recognised.
    virtual ClipboardStatus readClipboardText(std::string& text) = 0;
    // Opens the clipboard for a new text. Only after Ok may putClipboardText follow. What the
    // clipboard holds stays until the new text replaces it, so a failed write leaves it as it was.
    virtual ClipboardStatus openClipboardForText() = 0;
    // Puts the text (UTF-8 bytes, line breaks as CR LF or LF) on the clipboard opened above and
    // closes it; other programs get the desktop's line breaks. A secret text carries the hint that
    // asks clipboard managers not to keep it, and is cleared after the user's lifetime for secrets.
    // The write is read back: Ok only when the clipboard holds the text now.
    virtual ClipboardStatus putClipboardText(const std::string& text, bool secret) = 0;
    // A number that grows whenever the clipboard gets a new content, from any program or from this
    // one: the sequence compares it around the copy shortcut to know whether anything was copied.
    virtual std::uint64_t clipboardSequence() = 0;

    // The keyboard focus around a dialog of the program's own: where it was before the dialog,
    // and given back there when the dialog has closed, so that a paste reaches the other program
    // even where nobody else returns the focus to it. Nothing happens when that window is gone.
    virtual void rememberFocus() = 0;
    virtual void restoreFocus() = 0;

    // One of the sequence's waits; the other program gets time to react meanwhile.
    virtual void pause(int milliseconds) = 0;

protected:
    void deliverHotKey(int id) const {
        if (handler_) handler_(id);
    }
    void notifyTriggersChanged() const {
        if (triggersChanged_) triggersChanged_();
    }

private:
    HotKeyHandler handler_;
    std::function<void()> triggersChanged_;
};

// Registers a packed hot-key value of settings.dat under the id: nothing when its key code is 0,
// else the key with the control's flags as registration modifiers. False when nothing was
// registered (no key, or refused); callers do not report it.
inline bool RegisterPackedHotKey(HotKeyPlatform& platform, int id, std::uint32_t packed) {
    const int virtualKey = packedVirtualKey(packed);
    if (virtualKey == 0) return false;
    return platform.registerHotKey(id, registrationModifiers(packedFlags(packed)), virtualKey);
}

}  // namespace svk::platform
