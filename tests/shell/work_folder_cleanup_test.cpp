// Temporary files of file jobs removed from the work folder at exit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "shell/work_folder_cleanup.h"
#include "tests/support/test_paths.h"

namespace svk {
namespace {

namespace fs = std::filesystem;

// Writes one byte; the unnamed stream closes at the end of the statement, so the file exists on
// disk before the next call.
void touch(const std::string& path) { std::ofstream(path) << "x"; }

TEST(WorkFolderCleanup, DeletesOnlyFilesEndingInLowerCaseTmp) {
    test::TempDir dir;
    // Of these six only "a.tmp" and "job1234.tmp" end in lower-case ".tmp"; the rest differ in
    // case, carry a further suffix or have no dot.
    for (const char* name : {"a.tmp", "job1234.tmp", "a.TMP", "a.tmp.bak", "tmp", "a.Tmp"}) touch(dir.file(name));
    // A directory named like a temporary file is kept, and the cleanup does not enter it, so
    // inner.tmp stays too.
    fs::create_directory(dir.file("b.tmp"));
    touch(dir.file("b.tmp/inner.tmp"));

    // The return value counts the files removed.
    EXPECT_EQ(deleteTemporaryFiles(dir.path()), 2);

    EXPECT_FALSE(fs::exists(dir.file("a.tmp")));
    EXPECT_FALSE(fs::exists(dir.file("job1234.tmp")));
    for (const char* kept : {"a.TMP", "a.tmp.bak", "tmp", "a.Tmp", "b.tmp", "b.tmp/inner.tmp"})
        EXPECT_TRUE(fs::exists(dir.file(kept))) << kept;
}

TEST(WorkFolderCleanup, MissingFolderIsSkipped) {
    test::TempDir dir;
    // A folder that does not exist deletes nothing and returns 0.
    EXPECT_EQ(deleteTemporaryFiles(dir.file("no-such-folder")), 0);
}

}  // namespace
}  // namespace svk
