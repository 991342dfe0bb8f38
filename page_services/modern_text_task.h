#pragma once
// Opening a text in the modern format away from the user-interface thread. The key derivation is
// set by the container's own header, and a hostile one may ask for a gibibyte and ten passes of
// it: seconds of work. The calling thread serves its events meanwhile, so the windows keep
// painting and timers run. There is no cancel: the derivation cannot be interrupted.
//
// Called on the user-interface thread only. The local event loop returns early when the program
// is told to quit; the call then still waits for the worker (it holds the password and the
// caller's container), so it never returns while the worker runs.
#include <string>
#include <string_view>

#include "cipher/modern_container.h"

class QWidget;

namespace svk {

// The plain data of `container` under `password` (wiped) as openModernContainer gives it, opened on
// a worker thread while this thread runs a local event loop. OutOfMemory when no thread could be
// started. The caller wipes the plain data when done with it.
ModernOpenResult openModernTextServingEvents(std::string_view container, std::string password);

// The same behind the wait box ("Please wait ...", "Your text is being decrypted"), modal for the
// whole program so that nothing starts a second operation meanwhile; for callers that show no wait
// box of their own.
ModernOpenResult openModernTextWithWaitBox(QWidget* owner, std::string_view container, std::string password);

}  // namespace svk
