// Our own export gives back every byte of every field: the Windows-1252 texts of another
// installation (not UTF-8) come back unchanged through an export and an import, through the files
// the Import/Export page and the companion write. The other forms are UTF-8 for their programs.
#include <gtest/gtest.h>

#include "store/app_settings.h"
#include "store/password_csv.h"
#include "store/password_exchange.h"
#include "tests/store/store_fixtures.h"
#include "tests/support/recording_seam.h"
#include "tests/support/test_paths.h"

namespace svk {
namespace {

TEST(PasswordCsvBytesTest, OursKeepsEveryByteThroughExportAndImport) {
    test::RecordingSeam seam;
    const std::vector<StoredPassword> entries{
        {"m\xfcller", "p\xe4ss\x80word", "d\xe9" "cryption", "http://\xe9t\xe9.example", "1", "0"},
        {"plain", "\x80\x81\x8d\x8f\x90\x9d\xff", "\xc3\xa4 is UTF-8 already", "", "0", "1"},
        {"quoted \"name\", with comma", "line\r\nbreak", "tab\there", "", "0", "0"},
    };
    test::TempDir from, to;
    AppSettings source;
    source.setDataFolder(from.path());
    for (const StoredPassword& e : entries) source.storedPasswords.append(e);
    const std::string csv = from.file("export.csv");
    ASSERT_TRUE(exportStoredPasswords(source.storedPasswords, csv, false, PasswordExportFormat::Ours));

    AppSettings target;
    target.setDataFolder(to.path());
    const auto counts = importStoredPasswords(target.storedPasswords, csv);
    ASSERT_TRUE(counts.has_value());
    EXPECT_EQ(counts->added, 3);
    EXPECT_EQ(target.storedPasswords.entries(), entries);
}

// The forms for other programs are UTF-8: there a Windows-1252 text is converted.
TEST(PasswordCsvBytesTest, TheOtherFormsWriteUtf8) {
    const std::vector<StoredPassword> entries{{"m\xfcller", "p\xe4ss\x80word", "p\xe4ss\x80word", "", "0", "0"}};
    for (PasswordExportFormat format : {PasswordExportFormat::KeePass, PasswordExportFormat::Chromium}) {
        const std::string csv = formPasswordCsv(entries, format);
        EXPECT_NE(csv.find("p\xc3\xa4ss\xe2\x82\xacword"), std::string::npos) << csv;
        EXPECT_EQ(csv.find("p\xe4ss"), std::string::npos) << csv;
    }
}

}  // namespace
}  // namespace svk
