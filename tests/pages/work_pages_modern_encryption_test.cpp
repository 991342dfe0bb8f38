// The Encryption page with a format chosen in the configuration file: texts and files in the
// modern format open with its reader under the same password and nothing else; the password is
// asked for the modern format (or the default one taken); the compatible choice is as before.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cipher/encrypted_text.h"
#include "cipher/modern_armor.h"
#include "cipher/modern_container.h"
#include "cipher/modern_header.h"
#include "pages/progress_window.h"
#include "resources/templates/encryption_page_template.h"
#include "store/app_config.h"
#include "tests/pages/work_page_fakes.h"
#include "tests/support/environment.h"
#include "tests/support/qt_waiting.h"
#include "tests/support/test_paths.h"

namespace svk {
namespace {

namespace enc = ui::encryption_page;
using test::WorkPagesFixture;

// Writes the bytes in binary mode so that no line-break translation changes them. A failed
// ASSERT_TRUE in a void helper returns only from this helper, so the calling test keeps running
// after a failed write.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
}

// Fixture whose settings point at a temporary folder. The configuration file written by choose()
// and the jobs' work folder both land inside that folder and go away with it.
class ModernEncryptionTest : public testing::Test, public WorkPagesFixture {
protected:
    // Runs before each test body, so every choose() call and every job already sees the temporary
    // data folder.
    void SetUp() override { settings.setDataFolder(dir.path() + "/"); }

    // Replaces the whole configuration file with a single "format=" line, so each call overrides
    // the previous choice instead of adding to it. The tests call it before clicking a page's
    // button.
    void choose(const char* format) { writeFile(appConfigPath(settings.dataFolder), std::string("format=") + format + "\n"); }

    // The plain bytes of a modern container, expecting it to open with `password` only.
    std::string openModern(const std::string& container, const std::string& password) {
        // First proves that another password (the given one with "not " in front) is refused as
        // WrongPassword, then opens the container with the real one. The plain bytes are returned
        // even when the status check failed, so the caller's comparison still reports what came
        // out.
        EXPECT_EQ(openModernContainer(container, "not " + password).status, ModernStatus::WrongPassword);
        ModernOpenResult opened = openModernContainer(container, password);
        EXPECT_EQ(opened.status, ModernStatus::Ok);
        return opened.plain;
    }

    // True only while the page has a progress window and that window is open. The file test polls
    // this until it turns false to learn that the background job has ended.
    bool running() const {
        return encryption->progressWindow() != nullptr && encryption->progressWindow()->isOpen();
    }

    // dir is declared before dataHome, and members are built in declaration order. That is why
    // dataHome's initializer can already call dir.file("data").
    test::TempDir dir;
    // The work folder of the jobs lies in the test's folder.
    test::ScopedEnvironment dataHome{"XDG_DATA_HOME", dir.file("data")};
};

// All three cases share one fixture. Each pass clears the prompt's requests and the message seam,
// and it resets useDefaultPassword at the end, so no case inherits the previous one's password
// source.
TEST_F(ModernEncryptionTest, TextsAreArmoredInTheChosenFormatWithTheTypedOrDefaultPassword) {
    struct Case {
        const char* name;
        const char* format;
        bool defaultPassword;
    };
    const Case cases[] = {
        {"modern, typed", "modern", false},
        {"modern, default password", "modern", true},
        {"compatible", "compatible", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        choose(c.format);
        // This one flag picks both the modernFormat value expected in the prompt request and the
        // reader used to check the result.
        const bool modern = std::string(c.format) == "modern";
        prompt.requests.clear();
        seam.clear();
        const std::string password = c.defaultPassword ? "the default" : "typed secret";
        // With the default password no prompt answer is queued, so zero prompt requests are
        // expected. Otherwise the typed password is queued with 4 passes, which the compatible
        // case later finds in the header.
        if (c.defaultPassword) {
            settings.useDefaultPassword = true;
            settings.storedPasswords.append({"mine", password, "", "", "1", "1"});
        } else {
            prompt.queue(password, 4);
        }
        // The text has leading and trailing blanks and a line feed. The expected plain text below
        // shows the blanks trimmed and the line feed sent as CR LF.
        type(encryption, enc::kInputTextBox, QString::fromUtf8("  Grüße\nzweite Zeile  "));
        click(encryption, enc::kEncryptButton);

        EXPECT_TRUE(seam.messages().empty());
        ASSERT_EQ(prompt.requests.size(), c.defaultPassword ? 0u : 1u);
        if (!c.defaultPassword) {
            EXPECT_EQ(prompt.requests[0].mode, PasswordMode::Encryption);
            EXPECT_EQ(prompt.requests[0].modernFormat, modern);
        }
        const std::string result = encryption->resultText();
        EXPECT_EQ(boxText(encryption, enc::kResultTextBox).toStdString(), result);
        // The box's line breaks travel as CR LF in either format.
        const std::string plain = "Grüße\r\nzweite Zeile";
        if (modern) {
            // rfind with start position 0 only matches at the very beginning. The result must
            // therefore open with the armor's begin marker followed directly by a line feed.
            EXPECT_EQ(result.rfind(std::string(kModernArmorBegin) + "\n", 0), 0u) << result;
            const ModernTextInput input = detectModernText(result);
            ASSERT_EQ(input.kind, ModernTextKind::Modern);
            EXPECT_EQ(openModern(input.container, password), plain);
        } else {
            const std::optional<EncryptedHeader> header = ParseEncryptedHeader(result);
            ASSERT_TRUE(header.has_value()) << result;
            EXPECT_EQ(header->passes, 4);
            CCipher cipher;
            EXPECT_EQ(DecryptTextMessage(cipher, result, password).plain, plain);
        }
        // Needed because the compatible case comes after the default-password case and must be
        // asked for its typed password again.
        settings.useDefaultPassword = false;
    }
}

TEST_F(ModernEncryptionTest, FilesBecomeModernContainersInANewFileOrInPlace) {
    choose("modern");
    // Three chunks of the writers' size and a short last one.
    std::string plain(3 * (std::size_t{1} << kModernWriterParameters.chunkExponent) + 77, '\0');
    // Each byte is computed from its index, so the chunks differ from one another and a container
    // that reuses or misorders chunks would not open to the same bytes.
    for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<char>(i * 2654435761u >> 13);
    const std::string source = dir.file("report.pdf");
    struct Case {
        const char* name;
        std::string target;
        std::vector<std::string> messages;
    };
    // Only the in-place case expects the question about encrypting into the same file, and it
    // comes before the completion message.
    const Case cases[] = {
        {"new file", dir.file("report.pdf.svk"), {"Encryption is completed."}},
        {"in place", source, {"Do you really want to encrypt in the same file?", "Encryption is completed."}},
    };
    click(encryption, enc::kFileRadio);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The source is written again on every pass because the in-place case overwrites it with
        // the container.
        writeFile(source, plain);
        seam.clear();
        prompt.requests.clear();
        type(encryption, enc::kSourcePathBox, QString::fromStdString(source));
        // In the in-place case only the source is typed, and the target follows it, which makes
        // the target equal the source.
        if (c.target != source) type(encryption, enc::kTargetPathBox, QString::fromStdString(c.target));
        // Answers yes to the same-file question before the click, because the page asks it during
        // the click.
        if (c.target == source) seam.queueAnswer(true);
        prompt.queue("file secret", 7);
        click(encryption, enc::kEncryptButton);
        // The click only starts the job. Its completion is awaited with waitUntil, using the
        // 120000 limit.
        ASSERT_TRUE(running()) << "the job runs in the page's progress window";
        ASSERT_TRUE(test::waitUntil([&] { return !running(); }, 120000));

        EXPECT_EQ(seam.texts(), c.messages);
        ASSERT_EQ(prompt.requests.size(), 1u);
        EXPECT_TRUE(prompt.requests[0].modernFormat);
        const std::string container = test::readFileBytes(c.target);
        // The container must begin with exactly these eight bytes.
        EXPECT_EQ(container.substr(0, 8), std::string("SVKAE1\r\n"));
        EXPECT_EQ(openModern(container, "file secret"), plain);
        // After the job the Encrypt button must be usable again.
        EXPECT_TRUE(enabled(encryption, enc::kEncryptButton));
    }
    // Runs after both cases. No file with a .tmp extension may be left anywhere under the test's
    // folder, including the jobs' data folder.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

}  // namespace
}  // namespace svk
