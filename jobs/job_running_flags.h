#pragma once
// Whether a file job of each direction runs. The main window makes one and hands it to both work
// pages (their interlock) and to its exit routine; a job sets its flag when it starts and clears
// it when its owner collects it. Atomic so that any thread may read them; written on the owner's
// thread only.
#include <atomic>
#include <cstdint>

#include "jobs/job_observer.h"

namespace svk {

struct JobRunningFlags {
    std::atomic<std::int32_t> encryptionRunning{0};
    std::atomic<std::int32_t> decryptionRunning{0};

    std::atomic<std::int32_t>& of(JobKind kind) {
        return kind == JobKind::Encryption ? encryptionRunning : decryptionRunning;
    }
    bool any() const { return encryptionRunning.load() != 0 || decryptionRunning.load() != 0; }
};

}  // namespace svk
