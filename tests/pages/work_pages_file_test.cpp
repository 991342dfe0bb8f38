// The Encryption and the Decryption page in File mode: the checks of "Vevedod" and "Decrypt"
// before a job starts, with their messages and questions in order.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "resources/templates/decryption_page_template.h"
#include "resources/templates/encryption_page_template.h"
#include "tests/pages/work_page_fakes.h"
#include "tests/support/test_paths.h"
#include "ui/dialog_builder.h"

namespace svk {
namespace {

namespace enc = ui::encryption_page;
namespace dec = ui::decryption_page;
using test::WorkPagesFixture;

void writeFile(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

class WorkPagesFileTest : public testing::Test, public WorkPagesFixture {
protected:
    void SetUp() override {
        writeFile(dir.file("plain.txt"), "some plain bytes");
        writeFile(dir.file("Plain.TXT"), "another file");
        click(encryption, enc::kFileRadio);
        click(decryption, dec::kFileRadio);
    }

    // Types the paths as a user would: the target follows the source, then may be changed.
    void enterPaths(CWorkPage* page, const std::string& source, const std::string& target) {
        const bool enc = page == encryption;
        type(page, enc ? enc::kSourcePathBox : dec::kSourcePathBox, QString::fromStdString(source));
        if (target != source) type(page, enc ? enc::kTargetPathBox : dec::kTargetPathBox, QString::fromStdString(target));
    }

    test::TempDir dir;
};

struct FileCheckCase {
    const char* name;
    std::string source;  // "@" stands for the folder of the case
    std::string target;
    std::vector<std::string> messages;  // in order; questions are answered No
};

std::string inFolder(const std::string& text, const std::string& folder) {
    std::string out = text;
    for (std::size_t at = out.find('@'); at != std::string::npos; at = out.find('@', at + folder.size()))
        out.replace(at, 1, folder);
    return out;
}

TEST_F(WorkPagesFileTest, ChecksStopWithTheirMessagesOrQuestions) {
    for (CWorkPage* page : {static_cast<CWorkPage*>(encryption), static_cast<CWorkPage*>(decryption)}) {
        const bool isEncryption = page == encryption;
        const std::string verb = isEncryption ? "encrypt" : "decrypt";
        const FileCheckCase cases[] = {
            {"empty source", "", "", {"Please select the file you want to " + verb + "."}},
            {"blanks only", "   ", "   ", {"Please select the file you want to " + verb + "."}},
            {"missing source", "@/missing.txt", "@/missing.txt",
             {"File \"@/missing.txt\"  not found. Please select another one."}},
            {"blanks around a missing source", "  @/missing.txt ", "  @/missing.txt ",
             {"File \"@/missing.txt\"  not found. Please select another one."}},
            {"same file", "@/plain.txt", "@/plain.txt", {"Do you really want to " + verb + " in the same file?"}},
            {"existing target", "@/plain.txt", "@/Plain.TXT",
             {"File with this name already exists. Do you want to " + verb + " in this file and overwrite it?"}},
        };
        for (const FileCheckCase& c : cases) {
            SCOPED_TRACE(verb + ": " + c.name);
            seam.clear();
            prompt.requests.clear();
            enterPaths(page, inFolder(c.source, dir.path()), inFolder(c.target, dir.path()));
            click(page, isEncryption ? enc::kEncryptButton : dec::kDecryptButton);
            std::vector<std::string> expected;
            for (const std::string& m : c.messages) expected.push_back(inFolder(m, dir.path()));
            EXPECT_EQ(seam.texts(), expected);
            ASSERT_FALSE(seam.messages().empty());
            EXPECT_EQ(seam.messages()[0].caption, "Warning");
            EXPECT_EQ(seam.messages()[0].icon, seam.messages()[0].question ? kIconQuestion : kIconExclamation);
            EXPECT_TRUE(prompt.requests.empty()) << "stopped before the password";
        }
    }
}

}  // namespace
}  // namespace svk
