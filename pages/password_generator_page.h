#pragma once
// CWindowPasswordGenerator: the page "Password Generator" (dialog 100). The generator's options
// (a length of 1 to 32 that lives on the page, the three groups shared with AppSettings), a box
// for the generated password and three buttons: "Generate password" fills the box, "Copy
// password" puts the box's text on the clipboard, "Generate and copy" does both. A password on
// the clipboard carries the hint that keeps clipboard history tools from storing it; a failed copy
// is told as the work pages tell it.
#include <memory>
#include <string>

#include "dialogs/generator_options.h"
#include "page_services/page_clipboard.h"
#include "pages/page_window.h"

namespace svk {

class AppSettings;

class CWindowPasswordGenerator : public CPageWindow {
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 500;
    static constexpr int kMinimumHeight = 450;

    // `clipboard` null: the desktop's; `plainMessage` unset: the plain message box.
    CWindowPasswordGenerator(QWidget* parent, AppSettings& settings, PageClipboard* clipboard = nullptr,
                             PlainMessage plainMessage = {});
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
    std::unique_ptr<PageClipboard> ownClipboard_;
    PageClipboard* clipboard_;
    PlainMessage plainMessage_;
};

}  // namespace svk
