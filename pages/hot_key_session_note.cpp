/*
 * Maps the kind of desktop session, and the outcome of asking the desktop to bind the hot keys, to
 * fixed English texts for the Settings page. The short note and the full detail each give one text
 * per session kind, and X11 falls through to the text after the switch. The binding note gives a
 * text only for the three outcomes in which no key was bound, and null for the others, so the
 * caller keeps the session note.
 */
#include "pages/hot_key_session_note.h"

namespace svk {

const char* hotKeySessionNote(platform::SessionKind kind) {
    switch (kind) {
        case platform::SessionKind::WaylandWithPortal:
            return "Wayland: the desktop owns the hot keys. Change them in its shortcut settings.";
        case platform::SessionKind::WaylandWithoutPortal:
            return "Wayland: these keys work in X11 programs only. For all programs, see the tooltip.";
        case platform::SessionKind::X11:
            break;
    }
    // Reached by X11 and by any value outside the listed kinds.
    return "The hot keys work in every program.";
}

const char* hotKeyBindingNote(platform::DesktopBinding binding) {
    switch (binding) {
        case platform::DesktopBinding::NothingBound:
            return "The desktop gave the hot keys no keys: set them in its shortcut settings.";
        case platform::DesktopBinding::Refused:
            return "Binding the hot keys was declined at the desktop: they have no keys.";
        case platform::DesktopBinding::Failed:
            return "The desktop could not bind the hot keys: they have no keys (see the tooltip).";
        case platform::DesktopBinding::NotAsked:
        case platform::DesktopBinding::Waiting:
        case platform::DesktopBinding::Bound:
            // When nothing has been asked yet, the answer is still awaited or the keys are bound,
            // the result is null.
            break;
    }
    return nullptr;
}

const char* hotKeySessionDetail(platform::SessionKind kind) {
    switch (kind) {
        case platform::SessionKind::WaylandWithPortal:
            // The listed commands let the desktop's own keyboard settings run each hot key action
            // where the desktop binds nothing.
            return "This is a Wayland session whose desktop offers global shortcuts. The desktop lists the four "
                   "hot keys under this program's name and decides their keys: the keys chosen here were only "
                   "proposed. To change them, open the desktop's own keyboard shortcut settings; the keys it "
                   "gave are shown here.\nOn Wayland no program may press keys in another one, so the hot keys "
                   "work on the clipboard: copy the text, press the hot key, then paste the result.\nWhere the "
                   "desktop binds nothing, its own keyboard settings can run these commands instead:\n"
                   "silvervaultkeeperstudio --hot-key encrypt-and-replace\n"
                   "silvervaultkeeperstudio --hot-key encrypt-and-copy\n"
                   "silvervaultkeeperstudio --hot-key decrypt-and-replace\n"
                   "silvervaultkeeperstudio --hot-key decrypt-and-copy";
        case platform::SessionKind::WaylandWithoutPortal:
            // In this session only X11 programs receive these keys, so the text offers the same
            // commands for keys set in the desktop's own settings.
            return "This is a Wayland session whose desktop offers no global shortcuts to programs. The keys set "
                   "here work only while a program that runs through XWayland (an X11 program) has the focus.\n"
                   "For every program, give these commands keys in the desktop's own keyboard settings (GNOME: "
                   "Settings, Keyboard, Keyboard Shortcuts, Custom Shortcuts; other desktops: their custom or "
                   "command shortcuts):\n"
                   "silvervaultkeeperstudio --hot-key encrypt-and-replace\n"
                   "silvervaultkeeperstudio --hot-key encrypt-and-copy\n"
                   "silvervaultkeeperstudio --hot-key decrypt-and-replace\n"
                   "silvervaultkeeperstudio --hot-key decrypt-and-copy\n"
                   "Such a key works on the clipboard: copy the text, press the key, then paste the result.";
        // X11 needs no special text and falls through to the text after the switch.
        case platform::SessionKind::X11:
            break;
    }
    return "This is an X11 session: the hot keys work whatever program has the focus, and \"Encrypt and "
           "Replace\" and \"Decrypt and Replace\" replace the selected text in place.";
}

}  // namespace svk
