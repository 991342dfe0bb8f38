/*
 * Finds the store test vectors under the test data folder, looks up a vector's record in
 * INDEX.txt, and turns READ_JSON text into an ExpectedList with a small scanner that reads only
 * string-valued fields. The other helpers serve the tests' files: they pull a backup path out of a
 * message, list a folder in sorted order, and write raw bytes, which copyVector feeds from the
 * vector loader.
 */
#include "tests/store/store_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "tests/support/test_paths.h"

namespace svk::test {

std::string storeVectorPath(const std::string& name) { return testDataDir() + "/stores/" + name; }

std::string storeVectorBytes(const std::string& name) { return readFileBytes(storeVectorPath(name)); }

KeyValueRecord storeVectorRecord(const std::string& fileName) {
    // The first record whose FILE matches is returned; with no match the test is marked failed and
    // an empty record comes back, so the caller keeps running.
    for (auto& record : readKeyValueRecords(storeVectorPath("INDEX.txt")))
        if (record["FILE"] == fileName) return record;
    ADD_FAILURE() << "no INDEX.txt record for " << fileName;
    return {};
}

namespace {

// A JSON string at json[pos] (the opening quote); characters up to U+00FF become one byte each.
std::string readJsonString(const std::string& json, std::size_t& pos) {
    if (json.at(pos) != '"') throw std::runtime_error("string expected at " + std::to_string(pos));
    std::string out;
    // json.at throws std::out_of_range if the string has no closing quote; on return, pos is one
    // past the closing quote.
    for (++pos; json.at(pos) != '"'; ++pos) {
        char c = json[pos];
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        char e = json.at(++pos);
        if (e == 'u') {
            out.push_back(static_cast<char>(std::stoi(json.substr(pos + 1, 4), nullptr, 16)));
            pos += 4;
        } else {
            // Any other escaped character stands for itself, which covers an escaped quote or
            // backslash.
            out.push_back(e == 'n' ? '\n' : e == 't' ? '\t' : e);
        }
    }
    ++pos;
    return out;
}

}  // namespace

ExpectedList parseReadJson(const std::string& json) {
    ExpectedList out;
    // Also reads a bare array of entry objects (the command-line companion's --json).
    std::size_t pos = json.find("\"entries\":");
    if (pos == std::string::npos) pos = 0;
    while ((pos = json.find('{', pos)) != std::string::npos) {
        StoredPassword entry;
        std::size_t end = json.find('}', pos);
        // Field values never hold braces in the vectors; keys are searched between them.
        for (std::size_t p = pos + 1; p < end;) {
            p = json.find('"', p);
            if (p == std::string::npos || p > end) break;
            std::string key = readJsonString(json, p);
            // Each value is taken as a string, found as the next quote after the colon, so
            // unquoted values are not read.
            p = json.find('"', json.find(':', p));
            std::string value = readJsonString(json, p);
            end = json.find('}', p);
            if (key == "login") entry.login = value;
            else if (key == "encryptionPassword") entry.encryptionPassword = value;
            else if (key == "decryptionPassword") entry.decryptionPassword = value;
            else if (key == "url") entry.url = value;
            else if (key == "defaultForEncryption") entry.defaultForEncryption = value;
            else if (key == "defaultForDecryption") entry.defaultForDecryption = value;
            else ADD_FAILURE() << "unknown field " << key;
        }
        out.entries.push_back(entry);
        pos = end + 1;
    }
    auto count = json.find("\"count\":");
    // 8 is the length of "count":, and std::stoi skips the space, so "count": 3, gives 3.
    out.count = count == std::string::npos ? static_cast<int>(out.entries.size()) : std::stoi(json.substr(count + 8));
    return out;
}

std::string keptBackupPath(const std::string& message) {
    auto at = message.find("kept as \"");
    if (at == std::string::npos) return {};
    at += 9;
    // For kept as "/t/forms.dat.old". this returns /t/forms.dat.old; with no closing quote, substr
    // takes the rest of the message.
    return message.substr(at, message.find('"', at) - at);
}

std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    // directory_iterator leaves out . and .., and throws std::filesystem::filesystem_error for a
    // folder it cannot open.
    for (auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    // If the open fails, the assertion returns from this function before anything is written.
    ASSERT_TRUE(f.good()) << path;
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void copyVector(const std::string& name, const std::string& toPath) { writeBytes(toPath, storeVectorBytes(name)); }

}  // namespace svk::test
