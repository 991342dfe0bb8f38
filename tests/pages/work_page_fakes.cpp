#include "tests/pages/work_page_fakes.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "ui/dialog_builder.h"

namespace svk::test {

// The request is recorded before any answer, so cancelled dialogs are counted too; on cancel,
// answer is left untouched.
bool FakePasswordPrompt::askPassword(QWidget*, const PasswordRequest& request, PasswordAnswer& answer) {
    requests.push_back(request);
    if (script_.empty()) return false;
    Scripted next = std::move(script_.front());
    script_.pop_front();
    if (!next.password) return false;
    answer.password = *next.password;
    answer.checkFlag = next.checkFlag;
    // Passes are only written when encrypting; a decryption answer keeps whatever passes it
    // already had.
    if (request.mode == PasswordMode::Encryption) answer.passes = next.passes;
    return true;
}

void FakePasswordPrompt::queue(std::string password, int passes, bool checkFlag) {
    script_.push_back({std::move(password), passes, checkFlag});
}

void FakePasswordPrompt::queueCancel() { script_.push_back({std::nullopt, 0, false}); }

// Consumed front first. Both choosers share this helper, each with its own queue.
std::optional<std::string> FakeFileChooser::next(std::deque<std::optional<std::string>>& queue) {
    if (queue.empty()) return std::nullopt;
    std::optional<std::string> answer = queue.front();
    queue.pop_front();
    return answer;
}

// Every attempt is counted, but text and secret change only when the configured result is Ok, so a
// failing status leaves the previous content in place.
platform::ClipboardStatus FakeClipboard::putText(const QString& newText, bool newSecret) {
    ++puts;
    if (result == platform::ClipboardStatus::Ok) {
        text = newText;
        secret = newSecret;
    }
    return result;
}

WorkPagesFixture::WorkPagesFixture() : panel(std::make_unique<QWidget>()) {
    panel->resize(700, 600);
    encryption = new CWindowEncryption(panel.get(), services());
    decryption = new CWindowDecryption(panel.get(), services());
    CWorkPage::pair(encryption, decryption);
    encryption->setGeometry(panel->rect());
    decryption->setGeometry(panel->rect());
    encryption->show();
    decryption->show();
    panel->show();
}

WorkPagesFixture::~WorkPagesFixture() = default;

WorkPageServices WorkPagesFixture::services() {
    WorkPageServices s;
    s.settings = &settings;
    s.jobFlags = &jobFlags;
    s.passwordPrompt = &prompt;
    s.fileChooser = &chooser;
    s.clipboard = &clipboard;
    // The lambda captures this; panel is declared after plainMessages, so it and the pages on it
    // are destroyed before the vector they write to.
    s.plainMessage = [this](QWidget*, const std::string& text) { plainMessages.push_back(text); };
    return s;
}

void WorkPagesFixture::click(QWidget* page, int id) {
    auto* button = ui::control<QAbstractButton>(page, id);
    ASSERT_NE(button, nullptr) << "id " << id;
    // Being a fatal assertion, a failure here returns only from this helper, and the calling test
    // goes on.
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << "id " << id << " cannot be clicked";
    button->click();
}

void WorkPagesFixture::type(QWidget* page, int id, const QString& text) {
    QWidget* w = ui::controlById(page, id);
    ASSERT_TRUE(w != nullptr && w->isVisible() && w->isEnabled()) << "id " << id << " takes no input";
    // Selecting everything before inserting replaces the whole text, as a paste over a selection
    // would.
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->selectAll();
        edit->insert(text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        plain->selectAll();
        plain->insertPlainText(text);
    } else {
        FAIL() << "id " << id << " is no text box";
    }
}

// A missing control counts as disabled rather than failing the test.
bool WorkPagesFixture::enabled(const QWidget* page, int id) {
    const QWidget* w = ui::controlById(page, id);
    return w != nullptr && w->isEnabled();
}

QString WorkPagesFixture::boxText(const QWidget* page, int id) {
    QWidget* w = ui::controlById(page, id);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) return plain->toPlainText();
    return {};
}

}  // namespace svk::test
