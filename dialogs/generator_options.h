#pragma once
// The generator's options as the generator dialog and the Password Generator page both show
// them: a length box with its spin control, held to 1..limit when the box is left, and the three
// group check boxes, whose clicks go to AppSettings at once.
#include <string>

#include "cipher/password_generator.h"

class QWidget;

namespace svk {

class AppSettings;

struct GeneratorOptionControls {
    int lengthBox;
    int lengthSpin;
    int lettersCheck;
    int capitalsCheck;
    int digitsCheck;
    int maxLength;  // the length box's limit
};

class GeneratorOptions {
public:
    GeneratorOptions(QWidget* host, GeneratorOptionControls controls);

    // Length (held to the limit) and groups from the settings; the spin control's range.
    void load(const AppSettings& settings);
    void readControls();
    void writeControls();

    bool isGroupCheck(int id) const;
    // The length box was left: a length outside 1..limit is set to the nearer end; one above the
    // limit says the maximum.
    void leaveLengthBox();
    // The same for the length as read last (before generating).
    void holdLength();
    // "A password can have at most 32 characters here; the length was set to 32."
    static std::string lengthLimitText(int maxLength);
    // A group check box was clicked: its state goes to the settings at once.
    void groupClicked(AppSettings& settings);

    int length = 1;
    GeneratorGroups groups;

private:
    QWidget* host_;
    GeneratorOptionControls controls_;
};

}  // namespace svk
