#pragma once
// The one table between the three ways a key is named: the Windows virtual-key code kept in
// settings.dat, the X keysym that the X server grabs and types, and the Qt key that the hot-key
// control reports. Letters, digits, F1 to F24, the arrows and editing keys (which the hot-key
// control marks with the extended flag 8), the keypad and the punctuation of a US keyboard.
#include <QKeyCombination>
#include <cstdint>

namespace svk::platform {

struct VirtualKey {
    int virtualKey;        // Windows virtual-key code
    std::uint32_t keysym;  // X keysym typed by the key without Shift
    int qtKey;             // Qt::Key reported for it (with Qt::KeypadModifier when keypad)
    bool keypad;           // a key of the numeric keypad
    bool extended;         // the hot-key control marks it with flag 8
    int usKeycode;         // X keycode of the key on a US keyboard (evdev), 0 for keys every
                           // layout has: the key to grab when the layout has no such keysym
};

// The row of a virtual-key code; nullptr when the table has none.
const VirtualKey* findVirtualKey(int virtualKey);
// The row of a keysym (upper-case letters count as their lower-case key); nullptr when none.
const VirtualKey* findVirtualKeyByKeysym(std::uint32_t keysym);

// The hot-key control's combination as the packed value of settings.dat (Shift 1, Ctrl 2, Alt 4,
// extended 8 from the table); 0 when the key has no virtual-key code.
std::uint32_t packedHotKeyFromQt(QKeyCombination combination);
// The packed value as the hot-key control shows it; Qt::Key_unknown when there is no key.
QKeyCombination qtKeyCombinationFromPacked(std::uint32_t packed);

}  // namespace svk::platform
