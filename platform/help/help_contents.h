#pragma once
// The table of contents of a help file (its ".hhc"): nested lists of entries, each with a title and
// usually the topic it opens. Read from the help file, so from outside: the reader accepts any bytes,
// keeps what it understands and limits the nesting.
#include <string>
#include <string_view>
#include <vector>

namespace svk {

struct HelpContentsEntry {
    std::string name;   // the title shown in the tree
    std::string local;  // the topic's path inside the help file, "" for a heading without topic
    std::vector<HelpContentsEntry> children;
};

// Deeper lists are added to the deepest allowed level.
inline constexpr int kMaxHelpContentsDepth = 16;

// The entries of the text of an .hhc file (sitemap objects in <UL>/<LI> lists); empty when it has
// none.
std::vector<HelpContentsEntry> parseHelpContents(std::string_view hhc);

// Every topic path of the entries, in order, each once.
std::vector<std::string> helpContentsTopics(const std::vector<HelpContentsEntry>& entries);

}  // namespace svk
