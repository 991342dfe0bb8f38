#pragma once
// What a test sees of the files this process holds: a source a job or a pre-check left open (and
// locked), a target folder left pinned.
#include <string>

namespace svk::test {

// The descriptors this process has open now (/proc/self/fd).
int openDescriptorCount();
// True when nobody holds `path` locked: a pre-check's or a job's exclusive hold on a source was
// let go. False also when it cannot be opened.
bool fileUnlocked(const std::string& path);

}  // namespace svk::test
