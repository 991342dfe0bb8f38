#pragma once
#include <string>
#include <vector>

namespace svk::test {

// Folder of the committed fixtures (tests/data).
std::string testDataDir();
// Folder of the build (for programs built beside the tests, such as the command-line companion).
std::string binaryDir();
// Reads a whole file as bytes; fails the test when it cannot.
std::string readFileBytes(const std::string& path);
// Upper- or lower-case hexadecimal to bytes.
std::string fromHex(const std::string& hex);
std::string toHex(const std::string& bytes);

// The paths of the ".tmp" files anywhere below `folder`: what a job left behind.
std::vector<std::string> temporaryFilesBelow(const std::string& folder);

// A fresh empty folder under the system's temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace svk::test
