#pragma once
// How code below the user interface reaches the user: report a message, ask yes/no.
// The desktop program installs an implementation that shows its own message and question boxes,
// the command-line companion one that writes to standard error, tests one that records the calls.
#include <string>

namespace svk {

// Icon ids of the message and question boxes.
inline constexpr int kIconInformation = 200;
inline constexpr int kIconExclamation = 201;
inline constexpr int kIconQuestion = 202;

class MessageSeam {
public:
    virtual ~MessageSeam() = default;
    virtual void showMessage(const std::string& caption, const std::string& groupTitle,
                             const std::string& text, int icon) = 0;
    // True only for "Yes".
    virtual bool askYesNo(const std::string& caption, const std::string& groupTitle,
                          const std::string& text, int icon) = 0;
};

// Installs the implementation used from now on (nullptr: messages are dropped, questions answer No).
// Returns the one installed before, so a scope can restore it.
MessageSeam* installMessageSeam(MessageSeam* seam);
MessageSeam* installedMessageSeam();

// Reports through the installed implementation. Safe to call from any thread; the implementation
// decides how it reaches the user (the desktop one marshals to the user-interface thread).
void ShowMessage(const std::string& caption, const std::string& groupTitle, const std::string& text,
                 int icon = kIconExclamation);
bool AskYesNo(const std::string& caption, const std::string& groupTitle, const std::string& text,
              int icon = kIconQuestion);

}  // namespace svk
