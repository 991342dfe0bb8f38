#pragma once
// A message seam for tests: records every message and question, answers from a script.
#include <deque>
#include <ostream>
#include <mutex>
#include <string>
#include <vector>

#include "platform/message_seam.h"

namespace svk::test {

struct RecordedMessage {
    std::string caption;
    std::string groupTitle;
    std::string text;
    int icon = 0;
    bool question = false;

    bool operator==(const RecordedMessage&) const = default;
};

// How a failed comparison shows a message.
void PrintTo(const RecordedMessage& message, std::ostream* out);

class RecordingSeam : public MessageSeam {
public:
    // Installs itself for the lifetime of the object.
    RecordingSeam();
    ~RecordingSeam() override;

    void showMessage(const std::string& caption, const std::string& groupTitle, const std::string& text,
                     int icon) override;
    bool askYesNo(const std::string& caption, const std::string& groupTitle, const std::string& text,
                  int icon) override;

    // Answers for the next questions, in order; No when the script is used up.
    void queueAnswer(bool yes);
    std::vector<RecordedMessage> messages() const;
    // Texts only, in order.
    std::vector<std::string> texts() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<RecordedMessage> messages_;
    std::deque<bool> answers_;
    MessageSeam* previous_ = nullptr;
};

}  // namespace svk::test
