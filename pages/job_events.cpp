/*
 * Carries job events from a worker to the progress window. Start and end are posted as window
 * messages, the end with its outcome as the message value, while progress is stored under a mutex
 * for the window to read through progress(). reset clears the stored progress and sets its kind
 * before a new job.
 */
#include "pages/job_events.h"

#include "dialogs/show_message.h"
#include "resources/window_messages.h"
#include "ui/window_message_event.h"

namespace svk {

void PostedJobObserver::jobStarted(JobKind kind) {
    ui::postWindowMessage(progressWindow_, kind == JobKind::Encryption ? WM_ENCRYPTION_STARTED : WM_DECRYPTION_STARTED);
}

void PostedJobObserver::progressChanged(const JobProgress& progress) {
    std::lock_guard lock(mutex_);
    progress_ = progress;
}

JobProgress PostedJobObserver::progress() const {
    std::lock_guard lock(mutex_);
    return progress_;
}

void PostedJobObserver::reset(JobKind kind) {
    std::lock_guard lock(mutex_);
    progress_ = JobProgress{};
    progress_.kind = kind;
}

void PostedJobObserver::jobEnded(JobKind /*kind*/, JobOutcome outcome) {
    ui::postWindowMessage(progressWindow_, WM_JOB_ENDED, static_cast<intptr_t>(outcome));
}

void ServingJobWaiter::serve() { ui::serveWaitingWorkers(); }

}  // namespace svk
