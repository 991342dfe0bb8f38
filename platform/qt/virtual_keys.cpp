#include "platform/qt/virtual_keys.h"

#include <array>
#include <vector>

#include "platform/packed_hot_key.h"

namespace svk::platform {

namespace {

// Keysyms are the X protocol's fixed numbers (X11/keysymdef.h names them; that header stays out of
// everything but the X11 back end).
constexpr std::uint32_t kXkF1 = 0xFFBE;
constexpr std::uint32_t kXkKp0 = 0xFFB0;

std::vector<VirtualKey> buildTable() {
    std::vector<VirtualKey> t;
    // Editing and movement keys; the ones from the grey block are extended.
    t.push_back({0x08, 0xFF08, Qt::Key_Backspace, false, false, 0});
    t.push_back({0x09, 0xFF09, Qt::Key_Tab, false, false, 0});
    t.push_back({0x0D, 0xFF0D, Qt::Key_Return, false, false, 0});
    t.push_back({0x13, 0xFF13, Qt::Key_Pause, false, false, 0});
    t.push_back({0x1B, 0xFF1B, Qt::Key_Escape, false, false, 0});
    t.push_back({0x20, 0x0020, Qt::Key_Space, false, false, 0});
    t.push_back({0x21, 0xFF55, Qt::Key_PageUp, false, true, 0});
    t.push_back({0x22, 0xFF56, Qt::Key_PageDown, false, true, 0});
    t.push_back({0x23, 0xFF57, Qt::Key_End, false, true, 0});
    t.push_back({0x24, 0xFF50, Qt::Key_Home, false, true, 0});
    t.push_back({0x25, 0xFF51, Qt::Key_Left, false, true, 0});
    t.push_back({0x26, 0xFF52, Qt::Key_Up, false, true, 0});
    t.push_back({0x27, 0xFF53, Qt::Key_Right, false, true, 0});
    t.push_back({0x28, 0xFF54, Qt::Key_Down, false, true, 0});
    t.push_back({0x2C, 0xFF61, Qt::Key_Print, false, true, 0});
    t.push_back({0x2D, 0xFF63, Qt::Key_Insert, false, true, 0});
    t.push_back({0x2E, 0xFFFF, Qt::Key_Delete, false, true, 0});
    // Digits 0 to 9 (US keycodes 19, 10 .. 18) and letters A to Z (lower-case keysyms).
    for (int d = 0; d <= 9; ++d)
        t.push_back({'0' + d, static_cast<std::uint32_t>('0' + d), Qt::Key_0 + d, false, false, d == 0 ? 19 : 9 + d});
    static constexpr std::array<int, 26> kLetterKeycodes = {38, 56, 54, 40, 26, 41, 42, 43, 31, 44, 45, 46, 58,
                                                            57, 32, 33, 24, 27, 39, 28, 30, 55, 25, 53, 29, 52};
    for (int l = 0; l < 26; ++l)
        t.push_back({'A' + l, static_cast<std::uint32_t>('a' + l), Qt::Key_A + l, false, false, kLetterKeycodes[l]});
    // Keypad: digits, then * + separator - . /; the divide key is extended.
    for (int d = 0; d <= 9; ++d)
        t.push_back({0x60 + d, kXkKp0 + static_cast<std::uint32_t>(d), Qt::Key_0 + d, true, false, 0});
    t.push_back({0x6A, 0xFFAA, Qt::Key_Asterisk, true, false, 0});
    t.push_back({0x6B, 0xFFAB, Qt::Key_Plus, true, false, 0});
    t.push_back({0x6C, 0xFFAC, Qt::Key_Comma, true, false, 0});
    t.push_back({0x6D, 0xFFAD, Qt::Key_Minus, true, false, 0});
    t.push_back({0x6E, 0xFFAE, Qt::Key_Period, true, false, 0});
    t.push_back({0x6F, 0xFFAF, Qt::Key_Slash, true, true, 0});
    // F1 to F24.
    for (int f = 0; f < 24; ++f)
        t.push_back({0x70 + f, kXkF1 + static_cast<std::uint32_t>(f), Qt::Key_F1 + f, false, false, 0});
    t.push_back({0x90, 0xFF7F, Qt::Key_NumLock, false, true, 0});
    t.push_back({0x91, 0xFF14, Qt::Key_ScrollLock, false, false, 0});
    // Punctuation of a US keyboard ("OEM" keys).
    t.push_back({0xBA, ';', Qt::Key_Semicolon, false, false, 47});
    t.push_back({0xBB, '=', Qt::Key_Equal, false, false, 21});
    t.push_back({0xBC, ',', Qt::Key_Comma, false, false, 59});
    t.push_back({0xBD, '-', Qt::Key_Minus, false, false, 20});
    t.push_back({0xBE, '.', Qt::Key_Period, false, false, 60});
    t.push_back({0xBF, '/', Qt::Key_Slash, false, false, 61});
    t.push_back({0xC0, '`', Qt::Key_QuoteLeft, false, false, 49});
    t.push_back({0xDB, '[', Qt::Key_BracketLeft, false, false, 34});
    t.push_back({0xDC, '\\', Qt::Key_Backslash, false, false, 51});
    t.push_back({0xDD, ']', Qt::Key_BracketRight, false, false, 35});
    t.push_back({0xDE, '\'', Qt::Key_Apostrophe, false, false, 48});
    // The modifiers themselves, for the synthesised shortcuts (never hot keys).
    t.push_back({0x10, 0xFFE1, Qt::Key_Shift, false, false, 0});
    t.push_back({0x11, 0xFFE3, Qt::Key_Control, false, false, 0});
    t.push_back({0x12, 0xFFE9, Qt::Key_Alt, false, false, 0});
    return t;
}

const std::vector<VirtualKey>& table() {
    static const std::vector<VirtualKey> t = buildTable();
    return t;
}

// With Shift held Qt reports the shifted character of a US keyboard; it names the same key.
struct ShiftedKey {
    int qtKey;
    int virtualKey;
};
constexpr std::array<ShiftedKey, 22> kShifted = {{
    {Qt::Key_Exclam, '1'},       {Qt::Key_At, '2'},          {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},       {Qt::Key_Percent, '5'},     {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},    {Qt::Key_Asterisk, '8'},    {Qt::Key_ParenLeft, '9'},
    {Qt::Key_ParenRight, '0'},   {Qt::Key_Colon, 0xBA},      {Qt::Key_Plus, 0xBB},
    {Qt::Key_Less, 0xBC},        {Qt::Key_Underscore, 0xBD}, {Qt::Key_Greater, 0xBE},
    {Qt::Key_Question, 0xBF},    {Qt::Key_AsciiTilde, 0xC0}, {Qt::Key_BraceLeft, 0xDB},
    {Qt::Key_Bar, 0xDC},         {Qt::Key_BraceRight, 0xDD}, {Qt::Key_QuoteDbl, 0xDE},
    {Qt::Key_Backtab, 0x09},
}};

bool isModifierRow(const VirtualKey& row) {
    return row.virtualKey == 0x10 || row.virtualKey == 0x11 || row.virtualKey == 0x12;
}

}  // namespace

const VirtualKey* findVirtualKey(int virtualKey) {
    for (const VirtualKey& row : table())
        if (row.virtualKey == virtualKey) return &row;
    return nullptr;
}

const VirtualKey* findVirtualKeyByKeysym(std::uint32_t keysym) {
    if (keysym >= 'A' && keysym <= 'Z') keysym += 'a' - 'A';
    for (const VirtualKey& row : table())
        if (row.keysym == keysym) return &row;
    return nullptr;
}

std::uint32_t packedHotKeyFromQt(QKeyCombination combination) {
    const int key = combination.key();
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    const VirtualKey* found = nullptr;
    for (const VirtualKey& row : table())
        if (row.qtKey == key && row.keypad == keypad && !isModifierRow(row)) found = found ? found : &row;
    // Keys Qt marks as keypad without a keypad row of their own (its arrows without NumLock), and
    // shifted characters, name the main key.
    if (found == nullptr && keypad)
        for (const VirtualKey& row : table())
            if (row.qtKey == key && !row.keypad && !isModifierRow(row)) found = found ? found : &row;
    if (found == nullptr)
        for (const ShiftedKey& s : kShifted)
            if (s.qtKey == key) found = findVirtualKey(s.virtualKey);
    if (found == nullptr) return 0;
    unsigned flags = 0;
    if (modifiers.testFlag(Qt::ShiftModifier)) flags |= kHotKeyShift;
    if (modifiers.testFlag(Qt::ControlModifier)) flags |= kHotKeyControl;
    if (modifiers.testFlag(Qt::AltModifier)) flags |= kHotKeyAlt;
    if (found->extended) flags |= kHotKeyExtended;
    return packHotKey(found->virtualKey, flags);
}

QKeyCombination qtKeyCombinationFromPacked(std::uint32_t packed) {
    const VirtualKey* row = findVirtualKey(packedVirtualKey(packed));
    if (row == nullptr || isModifierRow(*row)) return QKeyCombination(Qt::Key_unknown);
    const unsigned flags = packedFlags(packed);
    Qt::KeyboardModifiers modifiers;
    if (flags & kHotKeyShift) modifiers |= Qt::ShiftModifier;
    if (flags & kHotKeyControl) modifiers |= Qt::ControlModifier;
    if (flags & kHotKeyAlt) modifiers |= Qt::AltModifier;
    if (row->keypad) modifiers |= Qt::KeypadModifier;
    return QKeyCombination(modifiers, static_cast<Qt::Key>(row->qtKey));
}

}  // namespace svk::platform
