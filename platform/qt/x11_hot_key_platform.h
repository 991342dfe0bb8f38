#pragma once
// The hot-key platform on an X server:
// - hot keys are passive key grabs on the root window, one per NumLock/CapsLock combination, made
//   with checked requests: a refused one (another client holds it) releases those already made.
//   After a keyboard-mapping change every hot key is grabbed again on its new key;
// - synthesised keys go through XTest. The key typing a character is looked up in the current
//   layout; a layout without it (Russian only, say) gets it on a spare keycode while the shortcut
//   runs, restored shortly afterwards;
// - blocking input grabs the physical keyboards and pointers (XInput2 slave devices) but not the
//   XTest devices, so the synthesised keys still reach the other program. The server drops the
//   grabs with the connection, so none outlives the program;
// - the focus taken by the program's own dialog goes back to the window that had it before
//   (read and set with core requests), since without a window manager nobody else returns it;
// - the clipboard is the program's one clipboard (platform/qt/system_clipboard.h), plain text in
//   UTF-8; line breaks are read as CR LF and written as the desktop's LF.
// The X11 headers stay inside the .cpp: their macros break C++ names.
#include <QObject>
#include <memory>

#include "platform/hot_key_platform.h"

namespace svk::platform {

class X11HotKeyPlatform : public QObject, public HotKeyPlatform {
    Q_OBJECT
public:
    // nullptr when the application does not run on an X server.
    static std::unique_ptr<X11HotKeyPlatform> create();
    // Releases every grab and restores the keyboard mapping.
    ~X11HotKeyPlatform() override;

    bool registerHotKey(int id, unsigned modifiers, int virtualKey) override;
    void unregisterHotKey(int id) override;
    void sendKey(int virtualKey, bool down) override;
    int virtualKeyOf(char character) override;
    bool blockInput(bool block) override;
    ClipboardStatus readClipboardText(std::string& text) override;
    ClipboardStatus openClipboardForText() override;
    ClipboardStatus putClipboardText(const std::string& text, bool secret) override;
    std::uint64_t clipboardSequence() override;
    void rememberFocus() override;
    void restoreFocus() override;
    void pause(int milliseconds) override;

private:
    struct Connection;
    explicit X11HotKeyPlatform(std::unique_ptr<Connection> connection);

    std::unique_ptr<Connection> x_;
};

}  // namespace svk::platform
