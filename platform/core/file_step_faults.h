#pragma once
// A test seam of the file layer: while a FileStepFaultForTests lives, every step on its thread
// that changes a file (creating, writing, syncing, linking, renaming or removing one) is counted,
// and the step after the first `passing` ones fails with `error` instead of happening (once, or
// that step and every later one, as a full disk would), or ends the process at once with SIGKILL,
// as a crash or a kill -9 would. With `passing` < 0 it only counts, so a test learns how many
// steps a sequence takes and can then strike each of them in turn.
#include <cerrno>

namespace svk {

class FileStepFaultForTests {
public:
    enum class Strike { Once, ForGood, Kill };
    FileStepFaultForTests(int passing, Strike strike, int error = EIO);
    ~FileStepFaultForTests();
    FileStepFaultForTests(const FileStepFaultForTests&) = delete;
    FileStepFaultForTests& operator=(const FileStepFaultForTests&) = delete;

    // Steps seen so far (also the failed ones), and how many of them failed.
    int steps() const;
    int failures() const;
};

namespace file_step_faults {
// Called by the file layer before each changing step: true (with `cause` set) when the step must
// fail; does not return when the process is to be killed.
bool due(int& cause);
}  // namespace file_step_faults

}  // namespace svk
