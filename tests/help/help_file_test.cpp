// The compiled help file as the build makes it, read through chmlib: every topic of the contents is
// in it, every link and picture of every topic resolves, and damaged files only fail.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>

#include "platform/help/chm_file.h"
#include "platform/help/help_contents.h"
#include "tests/support/test_paths.h"

namespace svk {
namespace {

// The help file is taken from the build's binary folder, so these tests check the file the build
// produced.
std::string helpFile() { return test::binaryDir() + "/help/Silvervaultkeeperstudio.chm"; }

// "a/b/../c.html" -> "a/c.html"; the base is the folder of the page that links.
std::string resolve(const std::string& page, const std::string& link) {
    // Splits the joined path at each slash, drops empty and "." parts, and lets ".." remove the
    // part before it (or nothing at the top). It then joins the parts with a leading slash, the
    // form in which the help file names its entries. Example: page "/Pages/a.html" and link
    // "../Dialogs/b.html" join to "/Pages/../Dialogs/b.html"; the parts Pages, .., Dialogs, b.html
    // reduce to "/Dialogs/b.html".
    std::vector<std::string> parts;
    // For a page with no slash, rfind gives npos, and npos + 1 wraps to 0, so the folder is empty
    // and the link stands alone.
    std::string folder = page.substr(0, page.rfind('/') + 1);
    std::string joined = folder + link;
    std::size_t at = 0;
    // The <= makes the loop also take the part after the last slash, up to the end of the string;
    // a trailing slash then yields an empty part, which is dropped.
    while (at <= joined.size()) {
        std::size_t end = joined.find('/', at);
        if (end == std::string::npos) end = joined.size();
        std::string part = joined.substr(at, end - at);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    std::string out;
    for (const auto& p : parts) out += "/" + p;
    return out;
}

TEST(HelpFile, HoldsEveryTopicOfTheContentsWithItsLinksAndPictures) {
    auto chm = ChmFile::open(helpFile());
    ASSERT_TRUE(chm) << helpFile();
    // The contents are read from the file under this exact name; without them the test stops here.
    auto hhc = chm->read("/Table of Contents.hhc");
    ASSERT_TRUE(hhc);
    const auto entries = parseHelpContents(*hhc);
    const auto topics = helpContentsTopics(entries);
    // The lower bound catches a contents file that parses to almost nothing; the exact set is
    // checked below.
    ASSERT_GE(topics.size(), 15u);
    EXPECT_EQ(entries.front().name, "Introduction");
    EXPECT_EQ(topics.front(), "Introduction/introduction.html");
    const std::set<std::string> expected = {
        "Introduction/introduction.html", "Pages/encryption.html", "Pages/decryption.html",
        "Pages/stored_passwords.html", "Pages/password_generator.html", "Pages/import_export.html",
        "Pages/settings.html", "Pages/check_for_updates.html", "Dialogs/password_dialog.html",
        "HotKeys/hot_keys.html", "HotKeys/desktops.html", "Security/encrypted_texts_and_files.html", "Security/formats.html",
        "Security/startup_password.html", "CommandLine/command_line.html", "Troubleshooting/troubleshooting.html"};
    // The set comparison ignores order and duplicates, which is why the first topic is checked
    // separately above.
    EXPECT_EQ(std::set<std::string>(topics.begin(), topics.end()), expected);

    // Every page in the file is in the contents, and every link between them resolves.
    const std::regex reference(R"re((href|src)\s*=\s*"([^"]*)")re", std::regex::icase);
    // The regex matches href and src attributes in double quotes, in any letter case; its second
    // group is the attribute value.
    int links = 0;
    for (const std::string& path : chm->files()) {
        if (!path.ends_with(".html")) continue;
        // The file's paths start with a slash and the contents' topics do not, so the first
        // character is dropped before the lookup.
        EXPECT_TRUE(expected.count(path.substr(1))) << path << " is not in the contents";
        auto page = chm->read(path);
        ASSERT_TRUE(page) << path;
        EXPECT_EQ(page->find("<script"), std::string::npos) << path;
        for (std::sregex_iterator m(page->begin(), page->end(), reference), end; m != end; ++m) {
            std::string link = (*m)[2];
            // Links to the web or to mail are not stored in the file and are skipped.
            if (link.starts_with("https://") || link.starts_with("http://") || link.starts_with("mailto:")) continue;
            // The fragment is cut off. A link that was only a fragment is then empty; it refers to
            // the same page and is skipped.
            link = link.substr(0, link.find('#'));
            if (link.empty()) continue;
            EXPECT_TRUE(chm->contains(resolve(path, link))) << path << " -> " << link;
            ++links;
        }
    }
    // This count ensures the regex actually found links, since with no matches every check in the
    // loop would pass without testing anything.
    EXPECT_GT(links, 50);
}

TEST(HelpFile, DamagedOrMissingFilesOnlyFail) {
    test::TempDir dir;
    // Neither a path that does not exist nor a folder opens.
    EXPECT_FALSE(ChmFile::open(dir.file("missing.chm")));
    EXPECT_FALSE(ChmFile::open(dir.path()));
    const std::string whole = test::readFileBytes(helpFile());
    // Each damaged version is derived from the real file: nothing, plain text, a short prefix, the
    // first half, and the leading bytes followed by zeros at full length.
    const std::vector<std::pair<const char*, std::string>> damaged = {
        {"empty", ""},
        {"text", "not a help file at all\n"},
        {"header only", whole.substr(0, 120)},
        {"cut in the middle", whole.substr(0, whole.size() / 2)},
        {"zeros after the header", whole.substr(0, 0x60) + std::string(whole.size() - 0x60, '\0')},
    };
    for (const auto& [what, bytes] : damaged) {
        const std::string path = dir.file("damaged.chm");
        // The temporary stream truncates the file and is closed at the end of this statement,
        // before open reads it.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        auto chm = ChmFile::open(path);
        // Refusing to open is an accepted outcome for any damaged file.
        if (!chm) continue;
        // Opened: reading may fail, but must not crash or hand out more than there was.
        auto hhc = chm->read("/Table of Contents.hhc");
        // The parse result is thrown away; the parser only has to return.
        if (hhc) parseHelpContents(*hhc);
        for (const std::string& file : chm->files()) {
            auto object = chm->read(file);
            if (object) {
                // No object read from a damaged file may be larger than kMaxHelpObjectSize.
                EXPECT_LE(object->size(), kMaxHelpObjectSize) << what;
            }
        }
    }
}

TEST(HelpContents, NestingTitlesAndTopics) {
    // The sample mixes what the parser must cope with: a properties object outside any list, an
    // entry inside an HTML comment, entities, single-quoted and unquoted attributes in any case,
    // lists nested without entries, and an object with no parameters.
    const std::string hhc = R"(<HTML><BODY>
<OBJECT type="text/site properties"><param name="Window Styles" value="0x800025"></OBJECT>
<!-- <UL><LI><OBJECT type="text/sitemap"><param name="Name" value="commented out"></OBJECT> -->
<UL>
  <LI><OBJECT type="text/sitemap"><param name="Name" value="First &amp; &quot;home&quot; &#233;">
      <param name="Local" value="Intro/first.html"></OBJECT>
  <LI><object TYPE='text/sitemap'><PARAM NAME=Name VALUE=Heading></object>
  <UL>
    <LI><OBJECT type="text/sitemap"><param name="Name" value="Child"><param name="Local" value="a.html#part"></OBJECT>
    <UL><UL><UL>
      <LI><OBJECT type="text/sitemap"><param name="Local" value="deep.html"></OBJECT>
    </UL></UL></UL>
  </UL>
  <LI><OBJECT type="text/sitemap"><param name="Name" value="Again"><param name="Local" value="a.html"></OBJECT>
  <LI><OBJECT type="text/sitemap"></OBJECT>
</UL></BODY></HTML>)";
    const auto entries = parseHelpContents(hhc);
    // Three entries: the commented-out entry and the object without parameters produce none.
    ASSERT_EQ(entries.size(), 3u);
    // Entities are decoded, the numeric one into its UTF-8 bytes.
    EXPECT_EQ(entries[0].name, "First & \"home\" \xc3\xa9");
    EXPECT_EQ(entries[0].local, "Intro/first.html");
    EXPECT_EQ(entries[1].name, "Heading");
    // An entry without Local keeps an empty one but still counts as an entry with children.
    EXPECT_EQ(entries[1].local, "");
    ASSERT_EQ(entries[1].children.size(), 1u);
    EXPECT_EQ(entries[1].children[0].local, "a.html#part");
    // Lists opened without an entry of their own hang one level below the last entry.
    ASSERT_EQ(entries[1].children[0].children.size(), 1u);
    // An entry without a Name takes its Local as its name.
    EXPECT_EQ(entries[1].children[0].children[0].name, "deep.html");
    // Topics come in order of first appearance, with the fragment cut off. Entries without a Local
    // are left out, and the second a.html is dropped as a duplicate.
    EXPECT_EQ(helpContentsTopics(entries),
              (std::vector<std::string>{"Intro/first.html", "a.html", "deep.html"}));

    std::string deep;
    // A hundred lists, each opened inside the last and none closed.
    for (int i = 0; i < 100; ++i) deep += R"(<UL><LI><OBJECT type="text/sitemap"><param name="Name" value="x"></OBJECT>)";
    const auto nested = parseHelpContents(deep);
    const HelpContentsEntry* e = &nested.front();
    int depth = 1;
    while (!e->children.empty()) e = &e->children.front(), ++depth;
    // However deep the input nests, the tree is no deeper than kMaxHelpContentsDepth.
    EXPECT_EQ(depth, kMaxHelpContentsDepth);
    // Input that ends inside an attribute value gives no entries at all.
    EXPECT_TRUE(parseHelpContents("<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"cut").empty());
}

}  // namespace
}  // namespace svk
