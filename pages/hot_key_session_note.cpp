#include "pages/hot_key_session_note.h"

namespace svk {

const char* hotKeySessionNote(platform::SessionKind kind) {
    switch (kind) {
        case platform::SessionKind::WaylandWithPortal:
            return "Wayland: the desktop owns the hot keys. Change them in its shortcut settings.";
        case platform::SessionKind::WaylandWithoutPortal:
            return "Wayland: the hot keys work only while an X11 program has the focus.";
        case platform::SessionKind::X11:
            break;
    }
    return "The hot keys work in every program.";
}

const char* hotKeySessionDetail(platform::SessionKind kind) {
    switch (kind) {
        case platform::SessionKind::WaylandWithPortal:
            return "This is a Wayland session whose desktop offers global shortcuts. The desktop lists the four "
                   "hot keys under this program's name and decides their keys: the keys chosen here were only "
                   "proposed. To change them, open the desktop's own keyboard shortcut settings; the keys it "
                   "gave are shown here.\nOn Wayland no program may press keys in another one, so the hot keys "
                   "work on the clipboard: copy the text, press the hot key, then paste the result.";
        case platform::SessionKind::WaylandWithoutPortal:
            return "This is a Wayland session whose desktop offers no global shortcuts to programs. The hot keys "
                   "work only while a program that runs through XWayland (an X11 program) has the focus; in "
                   "other programs they do nothing. Use the Encryption and Decryption pages there, or a desktop "
                   "that offers global shortcuts (KDE Plasma 5.27 and later, GNOME 48 and later, Hyprland).";
        case platform::SessionKind::X11:
            break;
    }
    return "This is an X11 session: the hot keys work whatever program has the focus, and \"Encrypt and "
           "Replace\" and \"Decrypt and Replace\" replace the selected text in place.";
}

}  // namespace svk
