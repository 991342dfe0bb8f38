#pragma once
// The text armor of a modern container, so that it survives mail: a BEGIN line, the Base64 of the
// container in lines of 64 characters, an END line, every line ending in LF. A reader takes what
// stands between the two lines, drops all white space (mail programs re-wrap), decodes strictly
// and ignores whatever text surrounds the armor.
#include <string>
#include <string_view>

namespace svk {

inline constexpr char kModernArmorBegin[] = "-----BEGIN SILVERVAULTKEEPERSTUDIO ENCRYPTED TEXT-----";
inline constexpr char kModernArmorEnd[] = "-----END SILVERVAULTKEEPERSTUDIO ENCRYPTED TEXT-----";
inline constexpr std::size_t kModernArmorLineLength = 64;

std::string armorModernContainer(std::string_view container);

// What a text handed to decryption holds.
enum class ModernTextKind {
    Compatible,  // no armor and no magic: the compatible reader's turn
    Modern,      // `container` holds the bytes to open
    Broken,      // an armor without its END line, or with something that is not Base64 inside
};

struct ModernTextInput {
    ModernTextKind kind = ModernTextKind::Compatible;
    std::string container;
};

// Finds the armor anywhere in `text`; a text that starts with the magic itself (the raw bytes of
// a container) counts as modern too.
ModernTextInput detectModernText(std::string_view text);

}  // namespace svk
