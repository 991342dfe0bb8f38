/*
 * Reads test vector files line by line and skips empty lines and lines that start with '#'. A file
 * that cannot be opened fails the test and gives no records.
 */
#include "tests/support/vector_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace svk::test {

std::vector<std::vector<std::string>> readLineRecords(const std::string& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    std::vector<std::vector<std::string>> records;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::istringstream split(line);
        // Splits at any run of whitespace, so "a  b" gives two fields. A line made only of blanks
        // gives none and is skipped.
        for (std::string f; split >> f;) fields.push_back(f);
        if (!fields.empty()) records.push_back(fields);
    }
    return records;
}

std::vector<KeyValueRecord> readKeyValueRecords(const std::string& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    std::vector<KeyValueRecord> records;
    KeyValueRecord current;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        // A block is kept only when END closes it, so keys after the last END are dropped.
        if (line == "END") {
            records.push_back(current);
            current.clear();
            continue;
        }
        auto eq = line.find('=');
        // Splits at the first '=', so a value may itself contain '='. A repeated key keeps its
        // last value, and lines without '=' are ignored.
        if (eq != std::string::npos) current[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return records;
}

}  // namespace svk::test
