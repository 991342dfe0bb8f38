#include "pages/job_events.h"

#include "dialogs/show_message.h"
#include "resources/window_messages.h"
#include "ui/window_message_event.h"

namespace svk {

void PostedJobObserver::jobStarted(JobKind kind) {
    ui::postWindowMessage(progressWindow_, kind == JobKind::Encryption ? WM_ENCRYPTION_STARTED : WM_DECRYPTION_STARTED);
}

void PostedJobObserver::progressRange(std::int32_t maximum) {
    position_.store(0);
    rangeMaximum_.store(maximum);
}

void PostedJobObserver::progressPosition(std::int32_t position) { position_.store(position); }

void PostedJobObserver::jobEnded(JobKind /*kind*/, JobOutcome outcome) {
    ui::postWindowMessage(progressWindow_, WM_JOB_ENDED, static_cast<intptr_t>(outcome));
}

void ServingJobWaiter::serve() { ui::serveWaitingWorkers(); }

}  // namespace svk
