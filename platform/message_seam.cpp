/*
 * Keeps the installed implementation in one atomic pointer. `ShowMessage` and `AskYesNo` load it
 * once per call and forward to it; with none installed, messages are dropped and questions answer
 * no.
 */
#include "platform/message_seam.h"

#include <atomic>

namespace svk {

namespace {
// The single implementation installed at start-up; read from worker threads too.
std::atomic<MessageSeam*> g_seam{nullptr};
}  // namespace

// The exchange installs the new implementation and returns the old one in a single atomic step.
MessageSeam* installMessageSeam(MessageSeam* seam) { return g_seam.exchange(seam); }

MessageSeam* installedMessageSeam() { return g_seam.load(); }

void ShowMessage(const std::string& caption, const std::string& groupTitle, const std::string& text,
                 int icon) {
    if (MessageSeam* seam = g_seam.load()) seam->showMessage(caption, groupTitle, text, icon);
}

bool AskYesNo(const std::string& caption, const std::string& groupTitle, const std::string& text,
              int icon) {
    MessageSeam* seam = g_seam.load();
    return seam != nullptr && seam->askYesNo(caption, groupTitle, text, icon);
}

}  // namespace svk
