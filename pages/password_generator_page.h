#pragma once
// CWindowPasswordGenerator: the page "Password Generator" (dialog 100). The generator's options
// (a length of 1 to 32 that lives on the page, the three groups shared with AppSettings), a box
// for the generated password and three buttons: "Generate password" fills the box, "Copy
// password" puts the box's text on the clipboard, "Generate and copy" does both. A password on
// the clipboard carries the hint that keeps clipboard history tools from storing it.
#include <string>

#include "dialogs/generator_options.h"
#include "pages/page_window.h"

namespace svk {

class AppSettings;

class CWindowPasswordGenerator : public CPageWindow {
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 500;
    static constexpr int kMinimumHeight = 450;

    CWindowPasswordGenerator(QWidget* parent, AppSettings& settings);
    ~CWindowPasswordGenerator() override;

    void readControls() override;
    void writeControls() override;

protected:
    void onCommand(int id, int notification) override;

private:
    // False (after the message) when no group is on.
    bool generate();
    void copy();

    AppSettings& settings_;
    GeneratorOptions options_;
    std::string password_;
};

}  // namespace svk
