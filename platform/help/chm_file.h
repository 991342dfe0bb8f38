#pragma once
// A compiled HTML help file (.chm) opened read-only through chmlib: its objects (topics, pictures,
// the table of contents) read by their paths inside the file ("/Introduction/introduction.html").
// The file comes from the installation folder, yet a damaged one must only end in an error: sizes
// are bounded before anything is allocated.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct chmFile;

namespace svk {

// No object of our help comes near this; a larger size is a damaged file.
inline constexpr std::size_t kMaxHelpObjectSize = 16u << 20;

class ChmFile {
public:
    // nullptr when the file is missing or is no compiled help file.
    static std::unique_ptr<ChmFile> open(const std::string& path);
    ~ChmFile();
    ChmFile(const ChmFile&) = delete;
    ChmFile& operator=(const ChmFile&) = delete;

    // Paths start with "/"; a path without one is taken from the root.
    bool contains(const std::string& path) const;
    // The whole object; nullopt when it is missing, too large or cannot be read whole.
    std::optional<std::string> read(const std::string& path) const;
    // Every file object (no folders, none of the file's own "::" or "#"/"$" entries).
    std::vector<std::string> files() const;

private:
    explicit ChmFile(::chmFile* handle) : handle_(handle) {}
    ::chmFile* handle_;
};

}  // namespace svk
