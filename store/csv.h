#pragma once
// Comma-separated values as RFC 4180 describes them, as password managers and browsers export
// their lists: fields separated by commas, records by line breaks (CR LF, LF or CR), a field in
// double quotes may hold commas, line breaks and doubled quotes.
//
// The reader goes record by record, so a hostile file costs no more memory than its largest
// record; the number of fields in a record is limited too.
#include <string>
#include <string_view>
#include <vector>

namespace svk {

// More fields than any export we read has; a record with more is refused.
inline constexpr std::size_t kMaxCsvFields = 256;

class CsvReader {
public:
    explicit CsvReader(std::string_view text) : text_(text) {}

    // The next record into `fields` (the texts it held before are wiped: they may be passwords).
    // False at the end of the text, or on a fault, which problem() then describes.
    // A blank line is a record of one empty field.
    bool next(std::vector<std::string>& fields);

    // Empty unless the text is not valid CSV: what is wrong and on which line.
    const std::string& problem() const { return problem_; }
    // Line (from 1) on which the record last returned begins.
    int recordLine() const { return recordLine_; }

private:
    bool fail(std::string problem);
    // Consumes a line break at the position, if there is one.
    bool takeLineBreak();

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
    int recordLine_ = 0;
    std::string problem_;
};

// How a writer quotes its fields and ends its records; each program that reads our files expects
// what its own family writes.
struct CsvStyle {
    enum class Quoting {
        Always,            // every field in quotes
        WhenNeeded,        // a field that holds a comma, a quote or a line break
        WhenNeededOrPadded // also a field with leading or trailing blanks, which some readers trim
    };
    Quoting quoting = Quoting::WhenNeededOrPadded;
    std::string_view lineEnd = "\r\n";
};

// One record for a CSV file in the given style (by default: ours, quoted when needed or padded,
// ending with CR LF). Quotes inside a quoted field are doubled.
std::string csvRecord(const std::vector<std::string>& fields, const CsvStyle& style = {});

}  // namespace svk
