#pragma once
// A hot key written in the desktop portal's shortcut syntax ("CTRL+ALT+E", "SHIFT+F5"): the
// modifiers in upper case joined by "+", then the key's XKB keysym name (letters in upper case).
// It is what the program proposes as a shortcut's preferred trigger; the desktop decides.
#include <string>

namespace svk::platform {

// Registration modifiers (kModAlt, kModControl, kModShift) and a virtual-key code; empty when the
// key has no name in the table of virtual keys.
std::string portalTrigger(unsigned modifiers, int virtualKey);

}  // namespace svk::platform
