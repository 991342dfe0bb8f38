// CSV import and export of the stored passwords: the RFC 4180 reader and writer, the three
// foreign formats and our own, the rules for rows and duplicates, refusals, and the exported file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/core/files.h"
#include "store/app_settings.h"
#include "store/csv.h"
#include "store/forms_text.h"
#include "store/login_parts.h"
#include "store/password_csv.h"
#include "store/password_exchange.h"
#include "tests/store/store_fixtures.h"
#include "tests/support/recording_seam.h"
#include "tests/support/test_paths.h"

namespace svk {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Builds the path of a checked-in CSV sample in the csv subfolder of the test data folder; the
// import tests read these files directly rather than writing them first.
std::string csvFixture(const std::string& name) { return test::testDataDir() + "/csv/" + name; }

// Drains a CsvReader into rows, pushing a copy of the row that next fills on each call; the
// problem text is handed out only when a pointer is given, so callers that expect success can also
// check that it stayed empty.
Rows readAll(std::string_view text, std::string* problem = nullptr) {
    CsvReader reader(text);
    Rows rows;
    std::vector<std::string> row;
    while (reader.next(row)) rows.push_back(row);
    // Read after the loop, because next returning false covers both the end of the text and a
    // refusal; only the problem text tells the two apart.
    if (problem) *problem = reader.problem();
    return rows;
}

// Every case must give exactly its rows with an empty problem; an empty text gives no rows at all,
// while a single blank line still gives one row holding one empty field.
TEST(CsvReader, ReadsQuotedAndPlainFieldsAcrossLineEnds) {
    const struct {
        std::string text;
        Rows rows;
    } cases[] = {
        {"a,b,c\r\n1,2,3\r\n", {{"a", "b", "c"}, {"1", "2", "3"}}},
        {"a,b\n1,2", {{"a", "b"}, {"1", "2"}}},                       // LF, no final line break
        {"a,b\r1,2\r", {{"a", "b"}, {"1", "2"}}},                     // CR alone
        {"\"x, y\",\"say \"\"hi\"\"\"\n", {{"x, y", "say \"hi\""}}},  // comma and doubled quotes
        {"\"line1\r\nline2\nline3\",z\n", {{"line1\r\nline2\nline3", "z"}}},
        {",,\n", {{"", "", ""}}},
        {"\"\",\"\"\n", {{"", ""}}},
        {"a\n\nb\n", {{"a"}, {""}, {"b"}}},                           // a blank line is one empty field
        {"ab\"c,d\n", {{"ab\"c", "d"}}},                              // a quote inside a plain field stays
        {"", {}},
    };
    for (const auto& c : cases) {
        // The raw text is traced so that a failing case names its input.
        SCOPED_TRACE(c.text);
        std::string problem;
        EXPECT_EQ(readAll(c.text, &problem), c.rows);
        EXPECT_EQ(problem, "");
    }
}

TEST(CsvReader, RefusesBrokenQuotingAndEndlessRecordsWithTheLine) {
    const struct {
        std::string text;
        std::string problem;
    } cases[] = {
        {"a,b\nc,\"open\nmore\n", "a quoted field that begins on line 2 does not end"},
        {"a\n\"x\ny\"z,1\n", "a quoted field on line 3 has text after its closing quote"},
        {std::string(300, ','), "the record on line 1 has more than 256 fields"},
    };
    for (const auto& c : cases) {
        std::string problem;
        // The rows read before the refusal are ignored; only the problem text is checked.
        readAll(c.text, &problem);
        EXPECT_EQ(problem, c.problem);
    }
}

// Each style must write exactly its record bytes, and two copies of the record in a row must read
// back as two identical rows, so writer and reader agree on every quoting choice and line end.
TEST(CsvWriter, WritesEachStyleSoThatTheReaderReadsItBack) {
    using Quoting = CsvStyle::Quoting;
    const std::vector<std::string> fields{"plain", "with, comma", "\"quoted\"", "two\r\nlines", "lf\nonly",
                                          " padded ", "", "\xC3\xA9t\xC3\xA9"};
    const struct {
        CsvStyle style;
        std::string record;
    } cases[] = {
        {{}, "plain,\"with, comma\",\"\"\"quoted\"\"\",\"two\r\nlines\",\"lf\nonly\",\" padded \",,\xC3\xA9t\xC3\xA9\r\n"},
        {{Quoting::WhenNeeded, "\n"},
         "plain,\"with, comma\",\"\"\"quoted\"\"\",\"two\r\nlines\",\"lf\nonly\", padded ,,\xC3\xA9t\xC3\xA9\n"},
        {{Quoting::Always, "\n"},
         "\"plain\",\"with, comma\",\"\"\"quoted\"\"\",\"two\r\nlines\",\"lf\nonly\",\" padded \",\"\",\"\xC3\xA9t\xC3\xA9\"\n"},
    };
    // The default style (empty braces) quotes only where needed but counts surrounding blanks as a
    // need and ends with CRLF; WhenNeeded with "\n" leaves " padded " bare; Always quotes every
    // field, the empty one too.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        const std::string record = csvRecord(fields, c.style);
        EXPECT_EQ(record, c.record);
        // Reading two concatenated records checks that each style's line end is taken as a record
        // boundary even when a field itself holds CRLF or LF.
        EXPECT_EQ(readAll(record + record), (Rows{fields, fields}));
    }
}

// joinedLogin gives "title (user)" when both parts are present and differ, else the one present;
// splitLogin must give the parts back only where splitsBack is set, but joining the split parts
// must give the login back in every case.
TEST(LoginParts, JoinsTitleAndUserAndSplitsThemAgain) {
    const struct {
        std::string title, user, login;
        bool splitsBack;  // splitLogin(login) gives title and user again
    } cases[] = {
        {"Mail", "alice@example.com", "Mail (alice@example.com)", true},
        {"Mail (old)", "alice", "Mail (old) (alice)", true},  // parentheses in the title
        {"", "alice", "alice", false},                         // only one of them: that one
        {"Bank", "", "Bank", false},
        {"same", "same", "same", false},
        {"", "", "", false},
        {"Mail", "a (b", "Mail (a (b)", false},  // split at the last " (": "Mail (a" and "b"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.login);
        EXPECT_EQ(joinedLogin(c.title, c.user), c.login);
        const LoginParts parts = splitLogin(c.login);
        if (c.splitsBack) {
            EXPECT_EQ(parts.title, c.title);
            EXPECT_EQ(parts.user, c.user);
        }
        // A login that does not split comes back as both title and user, and two equal parts join
        // to that one text, so e.g. "Mail (a (b)" splits at its last " (" into "Mail (a" and "b"
        // and joins back unchanged.
        EXPECT_EQ(joinedLogin(parts.title, parts.user), c.login);
    }
    // A name not of the joined form is both the title and the user name.
    for (const std::string login : {"alice", "alice (work", " (x)", "x ()", "x (x)", "(x)"}) {
        SCOPED_TRACE(login);
        // None of these can have come from joinedLogin: "(x)" lacks the " (" separator, "alice
        // (work" lacks the closing parenthesis, " (x)" and "x ()" would need an empty part, and "x
        // (x)" has equal parts, which join to "x" instead.
        const LoginParts parts = splitLogin(login);
        EXPECT_EQ(parts.title, login);
        EXPECT_EQ(parts.user, login);
    }
}

// Each test gets its own temporary data folder and a RecordingSeam whose messages() and texts()
// hold what the code under test reports; list() is the stored-password list that import and export
// act on.
class PasswordCsvTest : public ::testing::Test {
protected:
    void SetUp() override { settings_.setDataFolder(dir_.path() + "/"); }
    StoredPasswordList& list() { return settings_.storedPasswords; }

    test::TempDir dir_;
    test::RecordingSeam seam_;
    AppSettings settings_;
};

// The list is cleared before each sample, so entries() holds only that file's rows and added must
// equal their number; each sample also fixes how many rows were skipped for having no password or
// for being stored already, and how many notes and one-time password settings were dropped.
TEST_F(PasswordCsvTest, ImportsEachFormatWithItsFields) {
    const struct {
        const char* file;
        std::vector<StoredPassword> entries;
        int withoutPassword, alreadyStored, notesLeftOut, oneTimePasswordsLeftOut;
    } cases[] = {
        {"keepassxc.csv",  // BOM, notes with line breaks, one row without password, two titles of one login
         {{"Mail (alice@example.org)", "p@ss, word", "p@ss, word", "https://mail.example.org", "0", "0"},
          {"Bank of Example", "s\xC3\xA9" "cret\xC3\xA9", "s\xC3\xA9" "cret\xC3\xA9", "https://bank.example", "0", "0"},
          {"Mail copy (alice@example.org)", "p@ss, word", "p@ss, word", "https://mail.example.org", "0", "0"}},
         1, 0, 2, 0},
        {"keepassxc_totp.csv",  // the same title as user name, a one-time password, LF line ends
         {{"Caf\xC3\xA9 (b\xC3\xA9" "a)", "\"q\"", "\"q\"", "https://cafe.example", "0", "0"},
          {"dave", "pw", "pw", "", "0", "0"},
          {"https://title-less.example", "x", "x", "https://title-less.example", "0", "0"}},
         0, 0, 0, 1},
        {"chrome.csv",  // CR LF, a quoted password with comma and quote, a note over two lines
         {{"example.com (carol)", "pa\"ss,1", "pa\"ss,1", "https://example.com/login", "0", "0"},
          {"site.example", "hunter2", "hunter2", "https://site.example/", "0", "0"}},
         1, 0, 1, 0},
        {"firefox.csv",  // no title column: an empty user name falls back to the address
         {{"erin", "fx\xE2\x82\xACpass", "fx\xE2\x82\xACpass", "https://www.mozilla.example", "0", "0"},
          {"https://nouser.example", "only-password", "only-password", "https://nouser.example", "0", "0"}},
         1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        list().clear();
        // No value means the import was refused; otherwise the counts describe what happened.
        auto counts = importStoredPasswords(list(), csvFixture(c.file));
        ASSERT_TRUE(counts.has_value());
        EXPECT_EQ(list().entries(), c.entries);
        EXPECT_EQ(counts->added, static_cast<int>(c.entries.size()));
        EXPECT_EQ(counts->withoutPassword, c.withoutPassword);
        EXPECT_EQ(counts->alreadyStored, c.alreadyStored);
        EXPECT_EQ(counts->notesLeftOut, c.notesLeftOut);
        EXPECT_EQ(counts->oneTimePasswordsLeftOut, c.oneTimePasswordsLeftOut);
    }
    // A successful import shows no message itself; the counts are left to importCountsText.
    EXPECT_TRUE(seam_.messages().empty());

    // A second import of the same file adds nothing.
    auto again = importStoredPasswords(list(), csvFixture("firefox.csv"));
    // firefox.csv was imported last, so its two entries are in the list already: both rows with a
    // password now count as stored and the row without one is skipped again, 0 added and 1 + 2 = 3
    // skipped.
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->added, 0);
    EXPECT_EQ(again->alreadyStored, 2);
    EXPECT_EQ(importCountsText(*again), "0 record(s) imported, 3 skipped: 1 without a password, 2 already stored.");
    EXPECT_EQ(list().count(), 2);
}

// Each refusal must show exactly one Error message quoting the path and leave the one entry
// already in the list as it was.
TEST_F(PasswordCsvTest, FilesThatAreNotExportsChangeNothing) {
    const StoredPassword kept{"kept", "pw", "pw", "", "1", "0"};
    list().append(kept);
    // A UTF-8 byte order mark followed by nothing but line breaks is refused as empty, not read as
    // a file of blank rows.
    test::writeBytes(dir_.file("empty.csv"), "\xEF\xBB\xBF\r\n\r\n");
    // The length 8 is given because the text holds zero bytes, which would end a plain C string
    // right after its third byte.
    test::writeBytes(dir_.file("utf16.csv"), std::string("\xFF\xFEu\0r\0l\0", 8));
    const struct {
        std::string path;
        std::string text;
    } cases[] = {
        {csvFixture("unterminated.csv"), "\"" + csvFixture("unterminated.csv") +
                                             "\" cannot be imported: it is not a valid CSV file: a quoted field "
                                             "that begins on line 2 does not end. Nothing was imported."},
        {csvFixture("unknown.csv"), "\"" + csvFixture("unknown.csv") +
                                        "\" cannot be imported: its first line does not name the columns of a "
                                        "KeePass, Chrome or Firefox export, or of an export of this program. "
                                        "Nothing was imported."},
        {dir_.file("empty.csv"), "\"" + dir_.file("empty.csv") + "\" cannot be imported: it is empty. Nothing was imported."},
        {dir_.file("utf16.csv"), "\"" + dir_.file("utf16.csv") +
                                     "\" cannot be imported: it is written in UTF-16; export it as UTF-8. Nothing was "
                                     "imported."},
        {dir_.file("missing.csv"), "Could not open file \"" + dir_.file("missing.csv") + "\", open error 2"},
    };
    // A missing file fails at the open step and is reported with the errno number, in other words
    // than the refusals of a file's content.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        seam_.clear();
        EXPECT_FALSE(importStoredPasswords(list(), c.path).has_value());
        ASSERT_EQ(seam_.messages().size(), 1u);
        EXPECT_EQ(seam_.messages()[0].caption, "Error");
        EXPECT_EQ(seam_.messages()[0].text, c.text);
        EXPECT_EQ(list().entries(), std::vector<StoredPassword>{kept});
    }
}

// The exported file must end up with mode 0600 although the file it replaces was 0644, begin with
// the header of our form, and import into a fresh AppSettings with every field intact: a comma and
// quotes, a CRLF inside a value, surrounding blanks and both default marks.
TEST_F(PasswordCsvTest, ExportThenImportGivesTheSameListInAFileOnlyItsOwnerReads) {
    const std::vector<StoredPassword> entries{
        {"alice", "enc, \"quoted\"", "dec\r\nnext", "http://www.a.example", "1", "0"},
        {" padded login ", "same", "same", "", "0", "1"},
        {"bob", "x", "y", "http://b.example", "0", "0"},
    };
    for (const StoredPassword& e : entries) list().append(e);
    const std::string path = dir_.file("export.csv");
    test::writeBytes(path, "old content");
    ::chmod(path.c_str(), 0644);
    // No format is passed here; the header checked below shows that the file is written in our
    // form.
    ASSERT_TRUE(exportStoredPasswords(list(), path, /*replaceExisting=*/true));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string text = test::readFileBytes(path);
    EXPECT_EQ(text.substr(0, text.find("\r\n")),
              "login,encryptionPassword,decryptionPassword,url,defaultForEncryption,defaultForDecryption");
    // exportCountText only builds the message from the count and path it is given.
    EXPECT_EQ(exportCountText(3, path), "3 record(s) exported to \"" + path + "\".");

    AppSettings fresh;
    fresh.setDataFolder(dir_.path() + "/");
    auto counts = importStoredPasswords(fresh.storedPasswords, path);
    ASSERT_TRUE(counts.has_value());
    EXPECT_EQ(counts->added, 3);
    EXPECT_EQ(fresh.storedPasswords.entries(), entries);
    EXPECT_TRUE(seam_.messages().empty());
}

// A small list with what each writer must get right: a joined name, two passwords, quotes,
// commas and line breaks, UTF-8 and Windows-1252 texts.
const std::vector<StoredPassword> kSmallList{
    {"Mail (alice@example.com)", "p\"w,1", "p\"w,1", "https://mail.example", "1", "0"},
    {"bob", "enc", "dec", "", "0", "1"},
    {"Caf\xC3\xA9", "line1\nline2", "line1\nline2", "https://caf\xC3\xA9.example", "0", "0"},
    {"J\xFCrgen", "x", "x", "", "0", "0"},
};

// The two foreign forms are fixed byte for byte: LF line ends, every field quoted in the
// six-column form but only where needed in the four-column one, a joined login split back into
// title and user, an unjoined one used as both, and an entry with two different passwords written
// as two rows, which the six-column form marks in its notes.
TEST(PasswordCsvWriter, WritesTheFormsOfOtherManagersByteForByte) {
    const struct {
        PasswordExportFormat format;
        std::string bytes;
    } cases[] = {
        {PasswordExportFormat::KeePass,
         "\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\"\n"
         "\"Silvervaultkeeperstudio\",\"Mail\",\"alice@example.com\",\"p\"\"w,1\",\"https://mail.example\",\"\"\n"
         "\"Silvervaultkeeperstudio\",\"bob\",\"bob\",\"enc\",\"\",\"Password for encryption\"\n"
         "\"Silvervaultkeeperstudio\",\"bob\",\"bob\",\"dec\",\"\",\"Password for decryption\"\n"
         "\"Silvervaultkeeperstudio\",\"Caf\xC3\xA9\",\"Caf\xC3\xA9\",\"line1\nline2\",\"https://caf\xC3\xA9.example\",\"\"\n"
         "\"Silvervaultkeeperstudio\",\"J\xC3\xBCrgen\",\"J\xC3\xBCrgen\",\"x\",\"\",\"\"\n"},
        {PasswordExportFormat::Chromium,
         "name,url,username,password\n"
         "Mail,https://mail.example,alice@example.com,\"p\"\"w,1\"\n"
         "bob,,bob,enc\n"
         "bob,,bob,dec\n"
         "Caf\xC3\xA9,https://caf\xC3\xA9.example,Caf\xC3\xA9,\"line1\nline2\"\n"
         "J\xC3\xBCrgen,,J\xC3\xBCrgen,x\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        // Default marks are not written, and the Windows-1252 name in kSmallList comes out as
        // UTF-8.
        EXPECT_EQ(formPasswordCsv(kSmallList, c.format), c.bytes);
    }
}

// Each export is read back twice: readPasswordCsv must recognise its form from the file alone, and
// a full import into a fresh list must give the expected entries, with default marks kept only by
// our form.
TEST_F(PasswordCsvTest, EachExportImportsBackWithItsNamesAndPasswords) {
    for (const StoredPassword& e : kSmallList) list().append(e);
    // What the formats with one password column give back: no marks, one entry per password.
    const std::vector<StoredPassword> onePasswordEach{
        {"Mail (alice@example.com)", "p\"w,1", "p\"w,1", "https://mail.example", "0", "0"},
        {"bob", "enc", "enc", "", "0", "0"},
        {"bob", "dec", "dec", "", "0", "0"},
        {"Caf\xC3\xA9", "line1\nline2", "line1\nline2", "https://caf\xC3\xA9.example", "0", "0"},
        {"J\xC3\xBCrgen", "x", "x", "", "0", "0"},
    };
    // The KeePass form notes which row holds which of two passwords: they come back as one entry.
    const std::vector<StoredPassword> keePassBack{
        {"Mail (alice@example.com)", "p\"w,1", "p\"w,1", "https://mail.example", "0", "0"},
        {"bob", "enc", "dec", "", "0", "0"},
        {"Caf\xC3\xA9", "line1\nline2", "line1\nline2", "https://caf\xC3\xA9.example", "0", "0"},
        {"J\xC3\xBCrgen", "x", "x", "", "0", "0"},
    };
    const std::vector<StoredPassword>& ours = kSmallList;  // every byte, Windows-1252 included
    const struct {
        PasswordExportFormat format;
        PasswordCsvFormat readAs;
        std::vector<StoredPassword> back;
        int notesLeftOut;
    } cases[] = {
        {PasswordExportFormat::Ours, PasswordCsvFormat::Ours, ours, 0},
        {PasswordExportFormat::KeePass, PasswordCsvFormat::KeePass, keePassBack, 0},
        {PasswordExportFormat::Chromium, PasswordCsvFormat::Chromium, onePasswordEach, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        const std::string path = dir_.file("export.csv");
        // The same path is written each round, so replaceExisting must be true from the second
        // round on.
        ASSERT_TRUE(exportStoredPasswords(list(), path, /*replaceExisting=*/true, c.format));
        // Only the recognised form is checked here; the entries come from the import below.
        EXPECT_EQ(readPasswordCsv(test::readFileBytes(path)).format, c.readAs);
        AppSettings fresh;
        fresh.setDataFolder(dir_.path() + "/");
        auto counts = importStoredPasswords(fresh.storedPasswords, path);
        ASSERT_TRUE(counts.has_value());
        EXPECT_EQ(fresh.storedPasswords.entries(), c.back);
        EXPECT_EQ(counts->notesLeftOut, c.notesLeftOut);
    }
    EXPECT_TRUE(seam_.messages().empty());
}

// Only a pair as the KeePass form writes it is joined: the two notes in order, with the same name
// and address. Rows that merely carry one of the notes stay entries of their own.
TEST_F(PasswordCsvTest, OnlyTheRowPairsOfOneEntryAreJoined) {
    const std::string header = "\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\"\n";
    const std::string enc = "\"Password for encryption\"", dec = "\"Password for decryption\"";
    const struct {
        const char* name;
        std::string rows;
        std::vector<StoredPassword> entries;
    } cases[] = {
        {"a pair", "\"G\",\"t\",\"u\",\"e1\",\"w\"," + enc + "\n\"G\",\"t\",\"u\",\"d1\",\"w\"," + dec + "\n",
         {{"t (u)", "e1", "d1", "w", "0", "0"}}},
        {"other names", "\"G\",\"t\",\"u\",\"e1\",\"w\"," + enc + "\n\"G\",\"x\",\"u\",\"d1\",\"w\"," + dec + "\n",
         {{"t (u)", "e1", "e1", "w", "0", "0"}, {"x (u)", "d1", "d1", "w", "0", "0"}}},
        {"other addresses", "\"G\",\"t\",\"u\",\"e1\",\"w\"," + enc + "\n\"G\",\"t\",\"u\",\"d1\",\"v\"," + dec + "\n",
         {{"t (u)", "e1", "e1", "w", "0", "0"}, {"t (u)", "d1", "d1", "v", "0", "0"}}},
        {"reversed", "\"G\",\"t\",\"u\",\"d1\",\"w\"," + dec + "\n\"G\",\"t\",\"u\",\"e1\",\"w\"," + enc + "\n",
         {{"t (u)", "d1", "d1", "w", "0", "0"}, {"t (u)", "e1", "e1", "w", "0", "0"}}},
        {"a row between", "\"G\",\"t\",\"u\",\"e1\",\"w\"," + enc + "\n\"G\",\"o\",\"\",\"p\",\"\",\"\"\n" +
                              "\"G\",\"t\",\"u\",\"d1\",\"w\"," + dec + "\n",
         {{"t (u)", "e1", "e1", "w", "0", "0"}, {"o", "p", "p", "", "0", "0"}, {"t (u)", "d1", "d1", "w", "0", "0"}}},
    };
    // readPasswordCsv works on text alone, with no list or file; the six cases differ only in the
    // rows after the shared header, and "reversed" shows that order matters: a decryption row
    // before its encryption row stays a separate entry.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PasswordCsvRead read = readPasswordCsv(header + c.rows);
        // The problem text is streamed so that an unexpected refusal says why.
        ASSERT_TRUE(read.ok) << read.problem;
        EXPECT_EQ(read.entries, c.entries);
    }
}

// The counts are given in the order added, without password, already stored, notes left out,
// one-time passwords left out; skipped is the sum of the second and third, each part is named only
// when not zero, and the sentences on notes and one-time passwords appear only when their count is
// not zero.
TEST_F(PasswordCsvTest, WhatAnImportLeavesOutIsSaid) {
    const struct {
        ImportCounts counts;
        std::string text;
    } cases[] = {
        {{3, 0, 0, 0, 0}, "3 record(s) imported."},
        {{2, 1, 0, 2, 0}, "2 record(s) imported, 1 skipped: 1 without a password. The notes of 2 record(s) were "
                          "left out: the stored passwords have no place for notes."},
        {{1, 0, 1, 0, 1}, "1 record(s) imported, 1 skipped: 1 already stored. The one-time password (TOTP) settings "
                          "of 1 record(s) were left out: the stored passwords have no place for them."},
    };
    for (const auto& c : cases) EXPECT_EQ(importCountsText(c.counts), c.text);
}

// The joined name breaks a rule of the store only where the title or the user name does, and is
// then refused like any other field: never cut to fit.
TEST_F(PasswordCsvTest, ATitleTheStoreCannotKeepRefusesTheImport) {
    const std::string file = dir_.file("separator.csv");
    test::writeBytes(file, "name,url,username,password\nok,,u,p\nA" + std::string(kStoreSeparator) + ",,u,p\n");
    EXPECT_FALSE(importStoredPasswords(list(), file).has_value());
    ASSERT_EQ(seam_.texts().size(), 1u);
    EXPECT_NE(seam_.texts()[0].find("in the row on line 3, the user name/login holds a blank followed by eight"),
              std::string::npos)
        << seam_.texts()[0];
    EXPECT_EQ(list().count(), 0);
}

TEST_F(PasswordCsvTest, ImportedMarksNeverMakeASecondDefault) {
    // Our own export with marks on two rows each.
    const std::string file = dir_.file("ours.csv");
    // Encryption marks sit on rows a and b, decryption marks on a and c; row d has a password in
    // neither column.
    test::writeBytes(file,
                     "login,encryptionPassword,decryptionPassword,url,defaultForEncryption,defaultForDecryption\n"
                     "a,1,1,,1,1\n"
                     "b,2,2,,1,0\n"
                     "c,3,3,,0,1\n"
                     "d,,,,1,1\n");  // no password: skipped
    auto counts = importStoredPasswords(list(), file);
    ASSERT_TRUE(counts.has_value());
    EXPECT_EQ(counts->withoutPassword, 1);
    // Into an empty list: the last marked row of each kind keeps its mark.
    const std::vector<StoredPassword> intoEmpty{
        {"a", "1", "1", "", "0", "0"}, {"b", "2", "2", "", "1", "0"}, {"c", "3", "3", "", "0", "1"}};
    // Traced: b is the last row with an encryption mark and c the last with a decryption mark, so
    // a loses both of its marks.
    EXPECT_EQ(list().entries(), intoEmpty);

    // Into a list that has an encryption default: that one stays the only one.
    list().clear();
    // The imported rows land at indexes 1 to 3; b at index 2 loses its encryption mark to the
    // existing default at 0, while no decryption default existed, so c at index 3 takes that one.
    list().append({"mine", "m", "m", "", "1", "0"});
    ASSERT_TRUE(importStoredPasswords(list(), file).has_value());
    EXPECT_EQ(list().defaultEncryptionIndex(), 0);
    EXPECT_EQ(list().at(2).defaultForEncryption, "0");
    EXPECT_EQ(list().defaultDecryptionIndex(), 3);
}

// Our form keeps Windows-1252 bytes as they are (re-encoding them would change the passwords).
TEST_F(PasswordCsvTest, WindowsTextsAreExportedByteForByteInOurForm) {
    list().append({"J\xFCrgen", "pa\x80ss", "pa\x80ss", "", "0", "0"});  // Windows-1252 bytes
    const std::string path = dir_.file("w.csv");
    ASSERT_TRUE(exportStoredPasswords(list(), path, /*replaceExisting=*/true));
    // The name and both passwords are written unquoted and unconverted, with an empty address
    // field, both marks as 0 and a CRLF line end.
    EXPECT_NE(test::readFileBytes(path).find("J\xFCrgen,pa\x80ss,pa\x80ss,,0,0\r\n"), std::string::npos);
}

// A locked encrypted store refuses both directions with the same message, before any file is read
// or written: nothing is added and no output file appears.
TEST_F(PasswordCsvTest, LockedListNeitherImportsNorExports) {
    list().storeMode = kStoreEncrypted;
    list().storeLocked = true;
    EXPECT_FALSE(importStoredPasswords(list(), csvFixture("chrome.csv")).has_value());
    EXPECT_FALSE(exportStoredPasswords(list(), dir_.file("out.csv"), true));
    EXPECT_EQ(seam_.texts(), (std::vector<std::string>{kUnlockStoreToExchange, kUnlockStoreToExchange}));
    EXPECT_EQ(list().count(), 0);
    EXPECT_FALSE(pathExists(dir_.file("out.csv")));
}

// Without replaceExisting an existing file is refused with EEXIST and kept; then, run as root,
// links owned by another user in a sticky, world-writable folder are refused with EACCES, whether
// they name an existing file or nothing, and neither target is written or created.
TEST_F(PasswordCsvTest, ExportFollowsLinksOnlyAsFileJobsDo) {
    list().append({"alice", "secret", "secret", "", "0", "0"});
    const std::string victim = dir_.file("victim");
    test::writeBytes(victim, "the victim's file");
    // An existing file is replaced only when asked to.
    seam_.clear();
    EXPECT_FALSE(exportStoredPasswords(list(), victim, /*replaceExisting=*/false));
    EXPECT_EQ(seam_.texts(), (std::vector<std::string>{"Could not write file \"" + victim + "\", error " +
                                                       std::to_string(EEXIST)}));
    EXPECT_EQ(test::readFileBytes(victim), "the victim's file");

    // Handing a link to another user with lchown needs root; other runs end after the first check.
    if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
    const std::string shared = dir_.file("shared");
    ASSERT_EQ(::mkdir(shared.c_str(), 0777), 0);
    // chmod sets the sticky bit explicitly, since mkdir's mode is cut by the umask.
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    constexpr uid_t kOtherUser = 54321;
    const std::string planted = shared + "/passwords.csv";
    const std::string dangling = shared + "/new.csv";
    ASSERT_EQ(::symlink(victim.c_str(), planted.c_str()), 0);
    ASSERT_EQ(::symlink(dir_.file("created-elsewhere").c_str(), dangling.c_str()), 0);
    for (const std::string& link : {planted, dangling}) {
        SCOPED_TRACE(link);
        ASSERT_EQ(::lchown(link.c_str(), kOtherUser, kOtherUser), 0);
        seam_.clear();
        EXPECT_FALSE(exportStoredPasswords(list(), link, /*replaceExisting=*/true));
        EXPECT_EQ(seam_.texts(), (std::vector<std::string>{"Could not write file \"" + link + "\", error " +
                                                           std::to_string(EACCES)}));
    }
    EXPECT_EQ(test::readFileBytes(victim), "the victim's file");
    EXPECT_FALSE(pathExists(dir_.file("created-elsewhere")));
    // A link of the user's own is followed, as a file job follows it.
    ASSERT_EQ(::lchown(planted.c_str(), 0, 0), 0);
    EXPECT_TRUE(exportStoredPasswords(list(), planted, /*replaceExisting=*/true));
    // The target named by the link now starts with the header of our form.
    EXPECT_EQ(test::readFileBytes(victim).substr(0, 6), "login,");
    struct stat st {};
    // lstat, unlike stat, looks at the link itself, so this shows the export did not replace the
    // link with a file.
    ASSERT_EQ(::lstat(planted.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

}  // namespace
}  // namespace svk
