#pragma once
// The version file the update server publishes ("Version.Txt"): a message block, a blank line
// (two line feeds) and one record per line, "latest;installed;note". Parsed from the bytes a
// server sent, so every byte is hostile: nothing here allocates beyond the input's size.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "update/product_version.h"

namespace svk {

struct VersionRecord {
    ProductVersion latest;     // field 1: the newest version
    ProductVersion installed;  // field 2: the installed version the record speaks to
    std::string note;          // field 3, may be empty
};

struct VersionFile {
    std::string message;  // the text before the blank line, white space trimmed at both ends
    std::vector<VersionRecord> records;
};

// A version field: the pieces between dots (runs of dots count as one, leading dots are
// skipped), major from the first piece and minor from the second (0 without one), each the C
// decimal value held as an unsigned 16-bit number. nullopt when there is no piece.
std::optional<ProductVersion> parseVersionField(std::string_view field);

// The body of the response (after the headers). nullopt when it has no blank line ("\n\n");
// lines ending in CR LF therefore fail. Lines without both version fields are skipped.
std::optional<VersionFile> parseVersionFile(std::string_view body);

// The record with the highest field 1 (the first of equal ones); nullptr when there is none.
const VersionRecord* latestRecord(const VersionFile& file);
// The first record whose field 2 is exactly `version`; nullptr when there is none.
const VersionRecord* recordFor(const VersionFile& file, ProductVersion version);

}  // namespace svk
