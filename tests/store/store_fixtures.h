#pragma once
// Shared pieces of the store tests: the vectors of tests/data/stores and small file helpers.
#include <signal.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "store/stored_password.h"
#include "tests/support/vector_files.h"

namespace svk::test {

std::string storeVectorPath(const std::string& name);
std::string storeVectorBytes(const std::string& name);
// The INDEX.txt record of a vector file.
KeyValueRecord storeVectorRecord(const std::string& fileName);

struct ExpectedList {
    int count = 0;
    std::vector<StoredPassword> entries;
};
// READ_JSON of INDEX.txt: {"count": N, "entries": [{six fields}]}, one byte per character.
ExpectedList parseReadJson(const std::string& json);

// While it lives, writing a file beyond `bytes` fails with EFBIG (root is not exempt).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit{bytes, saved_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    sighandler_t previous_{};
};

// The backup path named by a "... kept as \"PATH\"." message; empty when there is none.
std::string keptBackupPath(const std::string& message);
// Names of the entries of a folder, sorted.
std::vector<std::string> folderEntries(const std::string& folder);

void writeBytes(const std::string& path, const std::string& bytes);
void copyVector(const std::string& name, const std::string& toPath);

}  // namespace svk::test
