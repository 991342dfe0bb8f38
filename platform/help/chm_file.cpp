/*
 * Wraps one chmlib handle: `open` builds the object only when `chm_open` succeeds, and the
 * destructor closes the handle. `contains`, `read` and `files` all look objects up through that
 * handle, with paths made absolute first.
 */
#include "platform/help/chm_file.h"

#include <chm_lib.h>

namespace svk {

namespace {

// "a" becomes "/a", "/a" stays, and an empty path becomes "/".
std::string rooted(const std::string& path) { return !path.empty() && path[0] == '/' ? path : "/" + path; }

}  // namespace

std::unique_ptr<ChmFile> ChmFile::open(const std::string& path) {
    ::chmFile* handle = ::chm_open(path.c_str());
    if (handle == nullptr) return nullptr;
    return std::unique_ptr<ChmFile>(new ChmFile(handle));
}

ChmFile::~ChmFile() { ::chm_close(handle_); }

bool ChmFile::contains(const std::string& path) const {
    chmUnitInfo info{};
    return ::chm_resolve_object(handle_, rooted(path).c_str(), &info) == CHM_RESOLVE_SUCCESS;
}

std::optional<std::string> ChmFile::read(const std::string& path) const {
    chmUnitInfo info{};
    if (::chm_resolve_object(handle_, rooted(path).c_str(), &info) != CHM_RESOLVE_SUCCESS) return std::nullopt;
    // The size is checked before the string is allocated, so a damaged length cannot demand a huge
    // buffer.
    if (info.length > kMaxHelpObjectSize) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(info.length), '\0');
    // A zero-length object is returned empty without a retrieve call.
    if (bytes.empty()) return bytes;
    const LONGINT64 got = ::chm_retrieve_object(handle_, &info, reinterpret_cast<unsigned char*>(bytes.data()), 0,
                                                static_cast<LONGINT64>(bytes.size()));
    // A short read is a failure; no partial object is returned.
    if (got != static_cast<LONGINT64>(bytes.size())) return std::nullopt;
    return bytes;
}

std::vector<std::string> ChmFile::files() const {
    std::vector<std::string> out;
    auto collect = [](::chmFile*, chmUnitInfo* info, void* context) -> int {
        const std::string path(info->path);
        // Only the content: the file's own bookkeeping lives under "/#", "/$" and "::".
        if (path.size() > 1 && path[0] == '/' && path[1] != '#' && path[1] != '$' && path.back() != '/')
            static_cast<std::vector<std::string>*>(context)->push_back(path);
        // Enumeration goes on after each entry.
        return CHM_ENUMERATOR_CONTINUE;
    };
    ::chm_enumerate(handle_, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, collect, &out);
    return out;
}

}  // namespace svk
