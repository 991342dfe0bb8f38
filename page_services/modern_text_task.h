#pragma once
// How the pages and the hot keys run the long step of a modern text operation (the key
// derivation with its cipher), handed to the text operations as their work runner.
//
// Opening: the key derivation is set by the container's own header, and a hostile one may ask for
// a gibibyte and ten passes of it: seconds of work. It runs on a worker thread while the calling
// thread serves its events, so the windows keep painting and timers run. There is no cancel: the
// derivation cannot be interrupted.
//
// Called on the user-interface thread only. The local event loop returns early when the program
// is told to quit; the call then still waits for the worker (the work holds the password and the
// caller's container), so it never returns while the worker runs.
#include <functional>

class QWidget;

namespace svk {

// Runs `work` on a worker thread while this thread runs a local event loop. False, with `work` not
// run, when no thread could be started.
bool runServingEvents(const std::function<void()>& work);

// The same behind the wait box ("Please wait ...", "Your text is being decrypted"), modal for the
// whole program so that nothing starts a second operation meanwhile; for callers that show no wait
// box of their own.
bool runWithWaitBox(QWidget* owner, const std::function<void()>& work);

// Runs `work` on this thread under the busy cursor: sealing a text with the writer's parameters
// takes a fraction of a second, too little for a wait box or a job with a progress window.
bool runWithBusyCursor(const std::function<void()>& work);

}  // namespace svk
