#pragma once
// What a file job tells the outside world. The desktop program turns these calls into its window
// messages and progress bar, the command-line companion into a progress line, tests record them.
// Every call comes from the job's own thread.
#include <cstdint>

namespace svk {

class JobObserver {
public:
    virtual ~JobObserver() = default;
    // The job has started; `message` is WM_ENCRYPTION_STARTED (for the Decryption page) or
    // WM_DECRYPTION_STARTED (for the Encryption page).
    virtual void jobStarted(int /*message*/) {}
    // A new phase: the bar runs from 0 to `maximum`, position 0. One per pass, then one for the
    // final copy.
    virtual void progressRange(std::int32_t /*maximum*/) {}
    // At most about 30 times a second, never outside the range.
    virtual void progressPosition(std::int32_t /*position*/) {}
    // The job has ended in any way (`message` is WM_JOB_ENDED): exactly once per started job, as
    // its very last call; the running flag is already cleared and the temporary file gone.
    virtual void jobEnded(int /*message*/) {}
};

}  // namespace svk
