/*
 * Builds the portal trigger text for a hot key. portalTrigger looks up the virtual-key code to get
 * its keysym, keyName turns that keysym into a name, and the modifiers go in front in the fixed
 * order CTRL, ALT, SHIFT. Letters, digits, F1 to F24 and keypad digits are named by arithmetic.
 * Every other keysym must be in the table, or no trigger results.
 */
#include "platform/qt/portal_trigger.h"

#include <cstdint>
#include <map>

#include "platform/packed_hot_key.h"
#include "platform/qt/virtual_keys.h"

namespace svk::platform {

namespace {

// Keysyms of the table whose XKB name is not the character itself.
const std::map<std::uint32_t, const char*>& keysymNames() {
    static const std::map<std::uint32_t, const char*> names = {
        {0xFF08, "BackSpace"}, {0xFF09, "Tab"},          {0xFF0D, "Return"},       {0xFF13, "Pause"},
        {0xFF1B, "Escape"},    {0x0020, "space"},        {0xFF55, "Prior"},        {0xFF56, "Next"},
        {0xFF57, "End"},       {0xFF50, "Home"},         {0xFF51, "Left"},         {0xFF52, "Up"},
        {0xFF53, "Right"},     {0xFF54, "Down"},         {0xFF61, "Print"},        {0xFF63, "Insert"},
        {0xFFFF, "Delete"},    {0xFFAA, "KP_Multiply"},  {0xFFAB, "KP_Add"},       {0xFFAC, "KP_Separator"},
        {0xFFAD, "KP_Subtract"}, {0xFFAE, "KP_Decimal"}, {0xFFAF, "KP_Divide"},    {0xFF7F, "Num_Lock"},
        {0xFF14, "Scroll_Lock"}, {';', "semicolon"},     {'=', "equal"},           {',', "comma"},
        {'-', "minus"},        {'.', "period"},          {'/', "slash"},           {'`', "grave"},
        {'[', "bracketleft"},  {'\\', "backslash"},      {']', "bracketright"},    {'\'', "apostrophe"},
    };
    return names;
}

constexpr std::uint32_t kKeysymF1 = 0xFFBE;
constexpr std::uint32_t kKeysymF24 = kKeysymF1 + 23;
constexpr std::uint32_t kKeysymKp0 = 0xFFB0;
constexpr std::uint32_t kKeysymKp9 = kKeysymKp0 + 9;

std::string keyName(std::uint32_t keysym) {
    // A lower-case letter keysym becomes its upper-case letter, so 'e' gives "E".
    if (keysym >= 'a' && keysym <= 'z') return std::string(1, static_cast<char>(keysym - 'a' + 'A'));
    if (keysym >= '0' && keysym <= '9') return std::string(1, static_cast<char>(keysym));
    // Function-key keysyms are consecutive, so kKeysymF1 + 4 gives 4 + 1 = 5 and the name "F5".
    if (keysym >= kKeysymF1 && keysym <= kKeysymF24) return "F" + std::to_string(keysym - kKeysymF1 + 1);
    if (keysym >= kKeysymKp0 && keysym <= kKeysymKp9) return "KP_" + std::to_string(keysym - kKeysymKp0);
    const auto found = keysymNames().find(keysym);
    return found != keysymNames().end() ? found->second : std::string();
}

}  // namespace

std::string portalTrigger(unsigned modifiers, int virtualKey) {
    const VirtualKey* key = findVirtualKey(virtualKey);
    if (key == nullptr) return {};
    std::string name = keyName(key->keysym);
    // A key whose keysym has no name yields an empty trigger, rather than a bare string of
    // modifiers.
    if (name.empty()) return {};
    std::string trigger;
    // The prefix order is fixed whatever the bits are: Shift and Control with the key named E give
    // "CTRL+SHIFT+E".
    if (modifiers & kModControl) trigger += "CTRL+";
    if (modifiers & kModAlt) trigger += "ALT+";
    if (modifiers & kModShift) trigger += "SHIFT+";
    return trigger + name;
}

}  // namespace svk::platform
