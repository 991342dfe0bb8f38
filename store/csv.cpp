/*
 * Reads CSV one record per next() call, keeping the position, the current line and the first
 * problem, and writes single records with csvRecord. Once fail has stored a problem, next returns
 * false for good. Field buffers are wiped and reserved so that secrets leave fewer copies behind.
 */
#include "store/csv.h"

#include "cipher/secure_wipe.h"

namespace svk {

bool CsvReader::fail(std::string problem) {
    problem_ = std::move(problem);
    return false;
}

bool CsvReader::takeLineBreak() {
    // CR LF counts as one line break, as does a lone CR or LF. Anything else is left unconsumed.
    if (pos_ >= text_.size()) return false;
    if (text_[pos_] == '\r') {
        ++pos_;
        if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    } else if (text_[pos_] == '\n') {
        ++pos_;
    } else {
        return false;
    }
    ++line_;
    return true;
}

bool CsvReader::next(std::vector<std::string>& fields) {
    for (std::string& f : fields) secureWipe(f);
    fields.clear();
    fields.reserve(16);  // growing moves short texts and leaves their bytes behind
    // Reaching the end of the text right after a final line break gives no extra empty record.
    if (!problem_.empty() || pos_ >= text_.size()) return false;
    recordLine_ = line_;
    for (;;) {
        // Checked before each new field, so 256 fields pass and a 257th fails.
        if (fields.size() == kMaxCsvFields)
            return fail("the record on line " + std::to_string(recordLine_) + " has more than " +
                        std::to_string(kMaxCsvFields) + " fields");
        std::string& field = fields.emplace_back();
        if (pos_ < text_.size() && text_[pos_] == '"') {
            const int startLine = line_;
            ++pos_;
            for (;;) {
                if (pos_ >= text_.size())
                    return fail("a quoted field that begins on line " + std::to_string(startLine) + " does not end");
                const char c = text_[pos_];
                if (c == '"') {
                    if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
                        field.push_back('"');
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    break;
                }
                // A CR counts toward the line number only when no LF follows it, so CR LF inside
                // quotes counts once.
                if (c == '\n' || (c == '\r' && (pos_ + 1 >= text_.size() || text_[pos_ + 1] != '\n'))) ++line_;
                field.push_back(c);
                ++pos_;
            }
            // After the closing quote only a comma, a line break or the end may come, so a field
            // "ab"c fails.
            if (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != '\r' && text_[pos_] != '\n')
                return fail("a quoted field on line " + std::to_string(line_) + " has text after its closing quote");
        } else {
            // A quote inside an unquoted field is taken as it stands, as most readers do.
            const std::size_t end = text_.find_first_of(",\r\n", pos_);
            const std::size_t stop = end == std::string_view::npos ? text_.size() : end;
            field.assign(text_.substr(pos_, stop - pos_));
            pos_ = stop;
        }
        if (pos_ >= text_.size()) return true;
        if (text_[pos_] == ',') {
            // A comma at the very end of the text leads to one more, empty, field: a,  gives two
            // fields.
            ++pos_;
            continue;
        }
        takeLineBreak();
        return true;
    }
}

std::string csvRecord(const std::vector<std::string>& fields, const CsvStyle& style) {
    using Quoting = CsvStyle::Quoting;
    std::size_t size = style.lineEnd.size();
    // Worst case per field: every byte is a doubled quote, plus two enclosing quotes and a comma.
    // A field a"b of 3 bytes becomes "a""b" of 6.
    for (const std::string& f : fields) size += 2 * f.size() + 3;
    std::string out;
    out.reserve(size);  // no reallocation leaves copies of a password behind
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out.push_back(',');
        const std::string& f = fields[i];
        const bool padded = !f.empty() && (f.front() == ' ' || f.front() == '\t' || f.back() == ' ' || f.back() == '\t');
        const bool quote = style.quoting == Quoting::Always || f.find_first_of(",\"\r\n") != std::string::npos ||
                           (style.quoting == Quoting::WhenNeededOrPadded && padded);
        if (!quote) {
            out += f;
            continue;
        }
        out.push_back('"');
        for (char c : f) {
            if (c == '"') out.push_back('"');
            out.push_back(c);
        }
        out.push_back('"');
    }
    out += style.lineEnd;
    return out;
}

}  // namespace svk
