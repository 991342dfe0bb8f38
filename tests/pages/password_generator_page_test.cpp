// The Password Generator page: its options from the settings, the length held to 1 to 32, the
// groups written at once, and its three buttons with the clipboard's secret hint.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>

#include "pages/password_generator_page.h"
#include "resources/templates/password_generator_page_template.h"
#include "store/app_settings.h"
#include "tests/pages/work_page_fakes.h"
#include "tests/support/recording_seam.h"
#include "ui/dialog_builder.h"
#include "ui/up_down_control.h"

namespace svk {
namespace {

namespace ids = ui::password_generator_page;

class GeneratorPageTest : public ::testing::Test {
protected:
    // The constructor reads the settings, so a test sets the fields it needs before calling open.
    CWindowPasswordGenerator& open() {
        page = std::make_unique<CWindowPasswordGenerator>(nullptr, settings);
        return *page;
    }
    // QAbstractButton::click emits the button's signals as a press would, and it also toggles
    // check boxes.
    void click(int id) { ui::control<QAbstractButton>(page.get(), id)->click(); }
    std::string box() const { return ui::readText(page.get(), ids::kPasswordBox); }
    // Setting the text alone does not trigger the page's length check; the focus-out event that
    // follows makes it run as when the user leaves the box.
    void leaveLengthBox(const char* typed) {
        auto* edit = ui::control<QLineEdit>(page.get(), ids::kLengthBox);
        edit->setText(QString::fromLatin1(typed));
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(edit, &out);
    }
    static QString clipboardText() { return QApplication::clipboard()->text(); }
    // Reads the password-manager hint stored under that MIME type, or an empty array when the
    // clipboard holds no MIME data.
    static QByteArray clipboardHint() {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        return data != nullptr ? data->data(QStringLiteral("x-kde-passwordManagerHint")) : QByteArray();
    }

    // Constructed first and destroyed last among the members, so it exists for the page's whole
    // life and records the message boxes the page shows.
    test::RecordingSeam seam;
    AppSettings settings;
    std::unique_ptr<CWindowPasswordGenerator> page;
};

TEST_F(GeneratorPageTest, StartsFromTheSettingsWithTheLengthHeldToThirtyTwo) {
    settings.generatorLength = 50;
    settings.generatorCapitals = false;
    open();
    // 50 from the settings is held to the maximum of 32 without changing the setting.
    EXPECT_EQ(ui::readInt(page.get(), ids::kLengthBox), 32);
    EXPECT_EQ(ui::control<ui::CUpDownControl>(page.get(), ids::kLengthSpin)->maximum(), 32);
    EXPECT_TRUE(ui::readChecked(page.get(), ids::kLettersCheck));
    EXPECT_FALSE(ui::readChecked(page.get(), ids::kCapitalsCheck));
    EXPECT_TRUE(ui::readChecked(page.get(), ids::kDigitsCheck));
    EXPECT_EQ(box(), "");

    // A length above the maximum says the maximum; one below 1 simply becomes 1.
    const std::string limit = "A password can have at most 32 characters here; the length was set to 32.";
    const struct {
        const char* typed;
        int kept;
        bool said;
    } cases[] = {{"0", 1, false}, {"150", 32, true}, {"40", 32, true}, {"32", 32, false}, {"7", 7, false}};
    for (const auto& c : cases) {
        seam.clear();
        leaveLengthBox(c.typed);
        EXPECT_EQ(ui::readInt(page.get(), ids::kLengthBox), c.kept) << c.typed;
        EXPECT_EQ(seam.texts(), c.said ? std::vector<std::string>{limit} : std::vector<std::string>{}) << c.typed;
    }
    click(ids::kDigitsCheck);
    EXPECT_FALSE(settings.generatorDigits);  // written at once
    click(ids::kGenerateButton);
    EXPECT_EQ(box().size(), 7u);
    // Capitals were off from the start and digits were just turned off, so only lowercase letters
    // remain.
    EXPECT_EQ(box().find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos) << box();
    EXPECT_EQ(settings.generatorLength, 50);  // the page never writes the length
}

TEST_F(GeneratorPageTest, GenerateCopyAndBoth) {
    open();
    QApplication::clipboard()->setText(QStringLiteral("before"));
    click(ids::kGenerateButton);
    const std::string first = box();
    // 12 is the length the page starts with from default settings.
    EXPECT_EQ(first.size(), 12u);
    EXPECT_EQ(clipboardText(), "before");  // generating alone copies nothing

    click(ids::kCopyButton);
    EXPECT_EQ(clipboardText().toStdString(), first);
    EXPECT_EQ(clipboardHint(), "secret");

    click(ids::kGenerateAndCopyButton);
    const std::string second = box();
    // Two random 12-character passwords in a row are expected to differ.
    EXPECT_NE(second, first);
    EXPECT_EQ(clipboardText().toStdString(), second);
    EXPECT_EQ(clipboardHint(), "secret");

    // A password typed into the box is what gets copied.
    ui::writeText(page.get(), ids::kPasswordBox, "typed");
    click(ids::kCopyButton);
    EXPECT_EQ(clipboardText(), "typed");
    EXPECT_TRUE(seam.messages().empty());
}

TEST_F(GeneratorPageTest, CopyTellsAClipboardFailureAsTheWorkPagesDo) {
    test::FakeClipboard clipboard;
    std::vector<std::string> told;
    // Builds the page with a fake clipboard and a callback that receives the failure texts, so no
    // real clipboard or message box is involved.
    page = std::make_unique<CWindowPasswordGenerator>(nullptr, settings, &clipboard,
                                                      [&](QWidget*, const std::string& text) { told.push_back(text); });
    click(ids::kGenerateButton);
    const struct {
        platform::ClipboardStatus result;
        std::vector<std::string> messages;
    } rows[] = {
        {platform::ClipboardStatus::Unavailable, {"The clipboard is temporarily unavailable"}},
        {platform::ClipboardStatus::CannotEmpty, {"The clipboard cannot be emptied"}},
        {platform::ClipboardStatus::NoMemory, {}},
        {platform::ClipboardStatus::Ok, {}},
    };
    for (const auto& r : rows) {
        told.clear();
        clipboard.result = r.result;
        click(ids::kCopyButton);
        EXPECT_EQ(told, r.messages) << static_cast<int>(r.result);
    }
    EXPECT_EQ(clipboard.text.toStdString(), box());
    // The fake records the secret flag, which tells it the text was copied as a password.
    EXPECT_TRUE(clipboard.secret);
    EXPECT_TRUE(seam.messages().empty()) << "not the program's own boxes";
}

TEST_F(GeneratorPageTest, NoGroupGeneratesAndCopiesNothing) {
    open();
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    // Each click unchecks one group and writes it to the settings at once, leaving no character
    // group chosen.
    for (int id : {ids::kLettersCheck, ids::kCapitalsCheck, ids::kDigitsCheck}) click(id);
    click(ids::kGenerateAndCopyButton);
    EXPECT_EQ(seam.texts(),
              std::vector<std::string>{"Password can't be generated, as you haven't chosen any symbols."});
    EXPECT_EQ(box(), "");
    // Nothing was copied, so the clipboard keeps its earlier text.
    EXPECT_EQ(clipboardText(), "kept");
}

}  // namespace
}  // namespace svk
