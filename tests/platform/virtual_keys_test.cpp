// The one key table: a hot-key control's combination becomes the packed value of settings.dat and
// back, each virtual key names the keysym the X server grabs and types, and registration gets the
// system's modifiers.
#include <gtest/gtest.h>

#include "platform/hot_key_platform.h"
#include "platform/packed_hot_key.h"
#include "platform/qt/virtual_keys.h"

namespace svk::platform {
namespace {

struct KeyCase {
    QKeyCombination combination;  // as the hot-key control reports it
    std::uint32_t packed;         // as settings.dat keeps it
    std::uint32_t keysym;         // what the X server grabs
};

const KeyCase kCases[] = {
    // The defaults: Ctrl with the digit keys 1 to 4.
    {QKeyCombination(Qt::ControlModifier, Qt::Key_1), 3211266, '1'},
    {QKeyCombination(Qt::ControlModifier, Qt::Key_4), 3407874, '4'},
    // Letters keep the upper-case code and type the lower-case keysym.
    {QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_X), (0x58u << 16) | 6, 'x'},
    {QKeyCombination(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, Qt::Key_A), (0x41u << 16) | 7, 'a'},
    // Arrows and editing keys carry the extended flag 8.
    {QKeyCombination(Qt::ControlModifier, Qt::Key_Right), (0x27u << 16) | 10, 0xFF53},
    {QKeyCombination(Qt::AltModifier, Qt::Key_Insert), (0x2Du << 16) | 12, 0xFF63},
    {QKeyCombination(Qt::ControlModifier, Qt::Key_Delete), (0x2Eu << 16) | 10, 0xFFFF},
    {QKeyCombination(Qt::ControlModifier, Qt::Key_PageDown), (0x22u << 16) | 10, 0xFF56},
    {QKeyCombination(Qt::ControlModifier, Qt::Key_Home), (0x24u << 16) | 10, 0xFF50},
    // Function keys up to F24.
    {QKeyCombination(Qt::NoModifier, Qt::Key_F1), 0x70u << 16, 0xFFBE},
    {QKeyCombination(Qt::ShiftModifier, Qt::Key_F12), (0x7Bu << 16) | 1, 0xFFC9},
    {QKeyCombination(Qt::ControlModifier, Qt::Key_F24), (0x87u << 16) | 2, 0xFFD5},
    // Keypad: its own codes; the divide key is extended.
    {QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_7), (0x67u << 16) | 2, 0xFFB7},
    {QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus), (0x6Bu << 16) | 2, 0xFFAB},
    {QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Slash), (0x6Fu << 16) | 10, 0xFFAF},
    // Punctuation of a US keyboard.
    {QKeyCombination(Qt::ControlModifier, Qt::Key_Semicolon), (0xBAu << 16) | 2, ';'},
    {QKeyCombination(Qt::ControlModifier, Qt::Key_Comma), (0xBCu << 16) | 2, ','},
    {QKeyCombination(Qt::ControlModifier, Qt::Key_BracketRight), (0xDDu << 16) | 2, ']'},
    {QKeyCombination(Qt::AltModifier, Qt::Key_Apostrophe), (0xDEu << 16) | 4, '\''},
};

TEST(VirtualKeys, ControlCombinationPackedValueAndKeysymAgree) {
    for (const KeyCase& c : kCases) {
        SCOPED_TRACE(c.packed);
        EXPECT_EQ(packedHotKeyFromQt(c.combination), c.packed);
        EXPECT_EQ(qtKeyCombinationFromPacked(c.packed), c.combination);
        const VirtualKey* key = findVirtualKey(packedVirtualKey(c.packed));
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->keysym, c.keysym);
        EXPECT_EQ(findVirtualKeyByKeysym(c.keysym), key);
    }
}

TEST(VirtualKeys, ShiftedCharactersNameTheirKey) {
    // With Shift held Qt reports the character the key types then.
    const std::pair<Qt::Key, int> cases[] = {
        {Qt::Key_Exclam, '1'}, {Qt::Key_ParenRight, '0'}, {Qt::Key_Colon, 0xBA},
        {Qt::Key_Plus, 0xBB},  {Qt::Key_Question, 0xBF},  {Qt::Key_Backtab, 0x09},
    };
    for (const auto& [qtKey, virtualKey] : cases) {
        SCOPED_TRACE(virtualKey);
        EXPECT_EQ(packedHotKeyFromQt(QKeyCombination(Qt::ShiftModifier | Qt::ControlModifier, qtKey)),
                  packHotKey(virtualKey, kHotKeyShift | kHotKeyControl));
    }
}

TEST(VirtualKeys, KeysWithoutCodeAndEmptyValues) {
    EXPECT_EQ(packedHotKeyFromQt(QKeyCombination(Qt::ControlModifier, Qt::Key_MediaPlay)), 0u);
    EXPECT_EQ(packedHotKeyFromQt(QKeyCombination(Qt::Key_unknown)), 0u);
    // A modifier alone is no hot key.
    EXPECT_EQ(packedHotKeyFromQt(QKeyCombination(Qt::ControlModifier, Qt::Key_Control)), 0u);
    EXPECT_EQ(qtKeyCombinationFromPacked(0).key(), Qt::Key_unknown);
    EXPECT_EQ(qtKeyCombinationFromPacked(packHotKey(0xFF, kHotKeyControl)).key(), Qt::Key_unknown);
    EXPECT_EQ(qtKeyCombinationFromPacked(packHotKey(kVkControl, kHotKeyControl)).key(), Qt::Key_unknown);
}

TEST(VirtualKeys, UpperCaseKeysymsNameTheLetterKey) {
    EXPECT_EQ(findVirtualKeyByKeysym('C'), findVirtualKey('C'));
    EXPECT_EQ(findVirtualKeyByKeysym('c')->usKeycode, 54);
    EXPECT_EQ(findVirtualKeyByKeysym('v')->usKeycode, 55);
}

TEST(PackedHotKey, RegistrationModifiersFollowTheSystemNumbering) {
    struct Case {
        unsigned flags;
        unsigned modifiers;
    };
    const Case cases[] = {
        {0, 0},
        {kHotKeyShift, kModShift},
        {kHotKeyControl, kModControl},
        {kHotKeyAlt, kModAlt},
        {kHotKeyControl | kHotKeyExtended, kModControl},  // the extended flag is not a modifier
        {kHotKeyShift | kHotKeyControl | kHotKeyAlt | kHotKeyExtended, kModShift | kModControl | kModAlt},
    };
    for (const Case& c : cases) EXPECT_EQ(registrationModifiers(c.flags), c.modifiers) << c.flags;
    EXPECT_EQ(packedVirtualKey(3211266), 49);
    EXPECT_EQ(packedFlags(3211266), 2u);
    EXPECT_EQ(packHotKey(52, 2), 3407874u);
}

}  // namespace
}  // namespace svk::platform
