/*
 * Parses the text of a help contents file with a small tag scanner. `parseHelpContents` walks the
 * tags, counts open lists, collects the name and local params of each sitemap object, and stores
 * each finished entry with its depth in a flat list. `build` then turns that flat list into the
 * nested tree. `helpContentsTopics` walks the tree depth-first and lists each topic once.
 * Malformed input only cuts the scan short: an unclosed comment or tag ends it with the entries
 * read so far.
 */
#include "platform/help/help_contents.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <set>

#include "platform/core/text_encoding.h"

namespace svk {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The character references of an attribute value; unknown ones stay as written.
std::string decodeEntities(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only an '&' looks for a reference. An '&' with no later ';', or with its ';' more than
        // 10 characters on (as in "&fish and chips;"), is copied as plain text.
        const std::size_t semicolon = text[i] == '&' ? text.find(';', i) : std::string_view::npos;
        if (semicolon == std::string_view::npos || semicolon - i > 10) {
            out.push_back(text[i]);
            continue;
        }
        // Names are lowered, so "&AMP;" decodes too, and "&#X41;" counts as hexadecimal below.
        const std::string name = lower(text.substr(i + 1, semicolon - i - 1));
        std::optional<char32_t> cp;
        if (name == "amp") cp = '&';
        else if (name == "lt") cp = '<';
        else if (name == "gt") cp = '>';
        else if (name == "quot") cp = '"';
        else if (name == "apos") cp = '\'';
        else if (name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x';
            const std::string digits = name.substr(hex ? 2 : 1);
            // At most 6 digits keeps `stoul` far from overflow. "&#x41;" gives 0x41, written as
            // "A"; "&#0;", "&#xD800;" and "&#x110000;" are rejected and stay as written.
            if (!digits.empty() && digits.size() <= 6 &&
                std::all_of(digits.begin(), digits.end(), [hex](char c) { return hex ? std::isxdigit(static_cast<unsigned char>(c)) : std::isdigit(static_cast<unsigned char>(c)); })) {
                const unsigned long value = std::stoul(digits, nullptr, hex ? 16 : 10);
                if (value > 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF)) cp = static_cast<char32_t>(value);
            }
        }
        // An unknown or rejected reference copies just the '&', and the scan goes on from the next
        // character, so the rest appears literally.
        if (!cp) {
            out.push_back(text[i]);
            continue;
        }
        appendUtf8(out, *cp);
        // Jumps to the ';'; the loop's increment then moves past it.
        i = semicolon;
    }
    return out;
}

// The value of an attribute of a tag's text (after its name); nullopt when it has none.
std::optional<std::string> attribute(std::string_view tag, std::string_view wanted) {
    std::size_t at = 0;
    // Skip the tag name.
    while (at < tag.size() && !std::isspace(static_cast<unsigned char>(tag[at]))) ++at;
    while (at < tag.size()) {
        while (at < tag.size() && (std::isspace(static_cast<unsigned char>(tag[at])) || tag[at] == '/')) ++at;
        const std::size_t nameStart = at;
        while (at < tag.size() && tag[at] != '=' && !std::isspace(static_cast<unsigned char>(tag[at]))) ++at;
        const std::string name = lower(tag.substr(nameStart, at - nameStart));
        while (at < tag.size() && std::isspace(static_cast<unsigned char>(tag[at]))) ++at;
        std::string_view value;
        if (at < tag.size() && tag[at] == '=') {
            ++at;
            while (at < tag.size() && std::isspace(static_cast<unsigned char>(tag[at]))) ++at;
            if (at < tag.size() && (tag[at] == '"' || tag[at] == '\'')) {
                // An unclosed quote takes the rest of the tag as the value; `at` then passes the
                // end and the loop stops.
                const char quote = tag[at++];
                const std::size_t end = std::min(tag.find(quote, at), tag.size());
                value = tag.substr(at, end - at);
                at = end + 1;
            } else {
                const std::size_t start = at;
                while (at < tag.size() && !std::isspace(static_cast<unsigned char>(tag[at]))) ++at;
                value = tag.substr(start, at - start);
            }
        }
        // An empty name means the tag has ended, or a name-less "=value" was met; the scan stops
        // either way.
        if (name.empty()) break;
        // `wanted` must be lower-case, because `name` was lowered. The first match wins, and its
        // value is decoded.
        if (name == wanted) return decodeEntities(value);
    }
    return std::nullopt;
}

// One entry with its list depth, before the entries are nested.
struct FlatEntry {
    int depth;
    HelpContentsEntry entry;
};

// Builds the level at `depth` from flat[i...] while the entries are that deep or deeper.
void build(std::vector<HelpContentsEntry>& level, std::vector<FlatEntry>& flat, std::size_t& i, int depth) {
    while (i < flat.size() && flat[i].depth >= depth) {
        // A deeper entry goes under the last entry of this level, and the recursion returns once
        // the depth falls back. Depths 0, 1, 1, 0 give A with children B and C, then D.
        if (flat[i].depth > depth && !level.empty()) {
            build(level.back().children, flat, i, depth + 1);
            continue;
        }
        level.push_back(std::move(flat[i].entry));
        ++i;
    }
}

void collectTopics(const std::vector<HelpContentsEntry>& entries, std::vector<std::string>& out,
                   std::set<std::string>& seen) {
    for (const HelpContentsEntry& e : entries) {
        // The "#anchor" part is cut, so "a.html#x" and "a.html" count as one topic.
        const std::string topic = e.local.substr(0, e.local.find('#'));
        // `seen` drops repeats, while `out` keeps the order of first appearance.
        if (!topic.empty() && seen.insert(topic).second) out.push_back(topic);
        collectTopics(e.children, out, seen);
    }
}

}  // namespace

std::vector<HelpContentsEntry> parseHelpContents(std::string_view hhc) {
    std::vector<FlatEntry> flat;
    // Counts open <UL> lists; a stray </UL> never takes it below 0.
    int openLists = 0;
    bool inObject = false;
    HelpContentsEntry current;
    std::size_t at = 0;
    while ((at = hhc.find('<', at)) != std::string_view::npos) {
        // A comment is skipped whole, so tags inside it are ignored; an unclosed comment ends the
        // scan.
        if (hhc.substr(at, 4) == "<!--") {
            const std::size_t end = hhc.find("-->", at + 4);
            if (end == std::string_view::npos) break;
            at = end + 3;
            continue;
        }
        const std::size_t end = hhc.find('>', at);
        if (end == std::string_view::npos) break;
        const std::string_view tag = hhc.substr(at + 1, end - at - 1);
        at = end + 1;
        std::size_t nameEnd = 0;
        while (nameEnd < tag.size() && !std::isspace(static_cast<unsigned char>(tag[nameEnd]))) ++nameEnd;
        // "<LI>" gives "li"; tags other than lists, objects and params are passed over.
        const std::string name = lower(tag.substr(0, nameEnd));
        if (name == "ul") {
            ++openLists;
        } else if (name == "/ul") {
            openLists = std::max(0, openLists - 1);
        } else if (name == "object") {
            // An object of another type sets `inObject` to false, so its params and its closing
            // tag are ignored.
            inObject = lower(attribute(tag, "type").value_or("")) == "text/sitemap";
            current = HelpContentsEntry{};
        } else if (name == "param" && inObject) {
            const std::string param = lower(attribute(tag, "name").value_or(""));
            const std::string value = attribute(tag, "value").value_or("");
            // The first name and the first local param of an object win; later ones are ignored.
            if (param == "name" && current.name.empty()) current.name = value;
            if (param == "local" && current.local.empty()) current.local = value;
        } else if (name == "/object" && inObject) {
            inObject = false;
            // An object with neither a name nor a topic adds no entry.
            if (current.name.empty() && current.local.empty()) continue;
            // The first open list gives depth 0, and the depth is capped at 15.
            int depth = std::clamp(openLists - 1, 0, kMaxHelpContentsDepth - 1);
            // A list opened without an entry above it hangs under the last entry there is.
            depth = std::min(depth, flat.empty() ? 0 : flat.back().depth + 1);
            // An entry without a title shows its topic path.
            if (current.name.empty()) current.name = current.local;
            flat.push_back({depth, std::move(current)});
            current = HelpContentsEntry{};
        }
    }
    std::vector<HelpContentsEntry> entries;
    std::size_t i = 0;
    build(entries, flat, i, 0);
    return entries;
}

std::vector<std::string> helpContentsTopics(const std::vector<HelpContentsEntry>& entries) {
    std::vector<std::string> out;
    std::set<std::string> seen;
    collectTopics(entries, out, seen);
    return out;
}

}  // namespace svk
