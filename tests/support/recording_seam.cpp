/*
 * Records every message and question sent through the seam, under one mutex so other threads may
 * report too. Questions are answered from a queue that queueAnswer fills. The constructor installs
 * the object as the seam and the destructor reinstalls the one it replaced, so nested seams unwind
 * in stack order.
 */
#include "tests/support/recording_seam.h"

namespace svk::test {

RecordingSeam::RecordingSeam() { previous_ = installMessageSeam(this); }

RecordingSeam::~RecordingSeam() { installMessageSeam(previous_); }

void RecordingSeam::showMessage(const std::string& caption, const std::string& groupTitle,
                                const std::string& text, int icon) {
    std::lock_guard lock(mutex_);
    messages_.push_back({caption, groupTitle, text, icon, false});
}

bool RecordingSeam::askYesNo(const std::string& caption, const std::string& groupTitle,
                             const std::string& text, int icon) {
    std::lock_guard lock(mutex_);
    messages_.push_back({caption, groupTitle, text, icon, true});
    // An unscripted question is still recorded, and it is answered No.
    if (answers_.empty()) return false;
    bool yes = answers_.front();
    answers_.pop_front();
    return yes;
}

void RecordingSeam::queueAnswer(bool yes) {
    std::lock_guard lock(mutex_);
    answers_.push_back(yes);
}

std::vector<RecordedMessage> RecordingSeam::messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

std::vector<std::string> RecordingSeam::texts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& m : messages_) out.push_back(m.text);
    return out;
}

// Unused scripted answers are dropped as well, so leftovers cannot answer a later question.
void RecordingSeam::clear() {
    std::lock_guard lock(mutex_);
    messages_.clear();
    answers_.clear();
}

void PrintTo(const RecordedMessage& message, std::ostream* out) {
    *out << (message.question ? "question {" : "message {") << '"' << message.caption << "\", \"" << message.groupTitle
         << "\", \"" << message.text << "\", " << message.icon << "}";
}

}  // namespace svk::test
