/*
 * Test data helpers: the data and build folders fixed at compile time, whole-file reads that fail
 * the test when the file cannot be opened, hexadecimal conversion both ways, a temporary folder
 * that lasts as long as its object, and a search for leftover .tmp files.
 */
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace svk::test {

std::string testDataDir() { return SVK_TEST_DATA_DIR; }

std::string binaryDir() { return SVK_BINARY_DIR; }

std::string readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string fromHex(const std::string& hex) {
    std::string out;
    // Reads the string two digits at a time and drops an odd trailing digit, so "ABC" gives the
    // single byte 0xAB.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

std::string toHex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        // The high nibble comes first and the digits are always upper case: the byte 0x3F becomes
        // "3F".
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "svk-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the buffer itself, so the pattern string becomes the path of
    // the folder.
    char* made = mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr);
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> temporaryFilesBelow(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.path().extension() == ".tmp") found.push_back(entry.path().string());
    return found;
}

}  // namespace svk::test
