#pragma once
// Fakes of the work pages' services and a fixture holding both pages on one panel.
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "page_services/file_chooser.h"
#include "page_services/page_clipboard.h"
#include "page_services/password_prompt.h"
#include "pages/decryption_page.h"
#include "pages/encryption_page.h"
#include "store/app_settings.h"
#include "tests/support/qt_waiting.h"
#include "tests/support/recording_seam.h"

namespace svk::test {

// Answers the password dialog from a script; records what was asked. An empty script cancels.
class FakePasswordPrompt : public PasswordPrompt {
public:
    explicit FakePasswordPrompt(AppSettings& settings) : settings_(settings) {}
    bool askPassword(QWidget* owner, const PasswordRequest& request, PasswordAnswer& answer) override;

    // A password the next dialog confirms; when encrypting, the dialog's number of passes.
    void queue(std::string password, int passes = 1, bool checkFlag = false);
    void queueCancel();

    std::vector<PasswordRequest> requests;

private:
    struct Scripted {
        std::optional<std::string> password;
        int passes;
        bool checkFlag;
    };
    AppSettings& settings_;
    std::deque<Scripted> script_;
};

class FakeFileChooser : public FileChooser {
public:
    std::optional<std::string> chooseSourceFile(QWidget*) override { return next(sources); }
    std::optional<std::string> chooseTargetFile(QWidget*) override { return next(targets); }
    // nullopt entries answer Cancel.
    std::deque<std::optional<std::string>> sources;
    std::deque<std::optional<std::string>> targets;

private:
    static std::optional<std::string> next(std::deque<std::optional<std::string>>& queue);
};

class FakeClipboard : public PageClipboard {
public:
    platform::ClipboardStatus putText(const QString& text, bool secret) override;
    platform::ClipboardStatus result = platform::ClipboardStatus::Ok;  // what the next puts report
    int puts = 0;
    QString text;
    bool secret = false;
};

// Both work pages on a panel with fakes; messages are recorded.
class WorkPagesFixture {
public:
    WorkPagesFixture();
    ~WorkPagesFixture();

    WorkPageServices services();
    // Clicks a control of a page as a user would (it must be visible and enabled to react).
    static void click(QWidget* page, int id);
    // Replaces a box's text as typing or pasting would.
    static void type(QWidget* page, int id, const QString& text);
    static QString boxText(const QWidget* page, int id);
    static bool enabled(const QWidget* page, int id);

    RecordingSeam seam;
    AppSettings settings;
    JobRunningFlags jobFlags;
    FakePasswordPrompt prompt{settings};
    FakeFileChooser chooser;
    FakeClipboard clipboard;
    std::vector<std::string> plainMessages;
    std::unique_ptr<QWidget> panel;
    CWindowEncryption* encryption = nullptr;
    CWindowDecryption* decryption = nullptr;
};

}  // namespace svk::test
