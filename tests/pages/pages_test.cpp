// The nine page classes: each is built from its template, starts hidden, carries its minimum
// size, and the pages with a resize rule place their controls by it.
#include <gtest/gtest.h>

#include <QWidget>
#include <algorithm>
#include <functional>
#include <memory>
#include <set>

#include "pages/about_page.h"
#include "pages/check_updates_page.h"
#include "pages/decryption_page.h"
#include "pages/encryption_page.h"
#include "pages/help_page.h"
#include "pages/import_export_page.h"
#include "pages/password_generator_page.h"
#include "pages/settings_page.h"
#include "pages/stored_passwords_page.h"
#include "resources/dialog_templates.h"
#include "resources/templates/decryption_page_template.h"
#include "resources/templates/encryption_page_template.h"
#include "resources/templates/stored_passwords_page_template.h"
#include "store/app_settings.h"
#include "ui/dialog_builder.h"

namespace svk {
namespace {

// One row per page class. name becomes the test name suffix, make builds the page under a given
// parent, and dialogId and minimumSize are the values the page must report. The two sets adjust
// the enabled state read from the template flags.
struct PageCase {
    const char* name;
    std::function<CPageWindow*(QWidget*)> make;
    int dialogId;
    QSize minimumSize;
    std::set<int> disabledAtStart = {};  // enabled in the template, disabled by the page's own rule
    std::set<int> enabledAtStart = {};   // disabled in the template, enabled by the page's set-up
};

// The settings and stored passwords the pages work on (an empty list, default settings).
AppSettings& pageSettings() {
    // A function-local static is built on first use and lives to program exit, so it outlives
    // every page built on it in any test.
    static AppSettings settings;
    return settings;
}

// Encryption and Decryption each list two ids that are disabled in their templates and enabled by
// the page at start. Stored Passwords disables Modify and Delete. The other rows leave both sets
// empty.
const PageCase kPages[] = {
    {"Settings", [](QWidget* p) { return new CWindowProxySettings(p); }, 107, {500, 470}},
    {"Encryption", [](QWidget* p) { return new CWindowEncryption(p, WorkPageServices(pageSettings())); }, 97,
     {550, 500}, {}, {1064, 1094}},
    {"Decryption", [](QWidget* p) { return new CWindowDecryption(p, WorkPageServices(pageSettings())); }, 98,
     {550, 500}, {}, {1066, 1115}},
    {"StoredPasswords", [](QWidget* p) { return new CWindowStoredPasswords(p, pageSettings()); }, 99, {555, 500},
     {ui::stored_passwords_page::kModifyButton, ui::stored_passwords_page::kDeleteButton}},  // nothing selected
    {"PasswordGenerator", [](QWidget* p) { return new CWindowPasswordGenerator(p, pageSettings()); }, 100, {500, 450}},
    {"ImportExport", [](QWidget* p) { return new CWindowImportExport(p, pageSettings()); }, 70, {500, 450}},
    {"About", [](QWidget* p) { return new CWindowHelpAbout(p); }, 130, {500, 450}},
    {"Help", [](QWidget* p) { return new CWindowHelp(p); }, 135, {550, 450}},
    {"CheckForUpdates", [](QWidget* p) { return new CWindowHelpCheckUpdates(p, pageSettings().dataFolder); }, 134, {500, 450}},
};

class PageClassTest : public testing::TestWithParam<PageCase> {};

// The panel is shown before the page is made. A child created under a shown parent stays hidden
// unless it is shown itself, so isVisible being false confirms the page does not show itself.
TEST_P(PageClassTest, BuildsFromItsTemplateHiddenWithItsMinimumSize) {
    const PageCase& c = GetParam();
    QWidget panel;
    panel.resize(800, 600);
    panel.show();
    CPageWindow* page = c.make(&panel);

    EXPECT_EQ(page->parentWidget(), &panel);
    EXPECT_FALSE(page->isVisible());
    EXPECT_EQ(page->dialogId(), c.dialogId);
    EXPECT_EQ(page->pageMinimumSize(), c.minimumSize);

    const ui::DialogTemplate& t = *ui::findDialogTemplate(c.dialogId);
    for (const ui::ControlTemplate& control : t.controls) {
        if (control.id == ui::kNoId) continue;
        // Every template id must resolve through the page's own lookup. An assert stops the loop
        // instead of dereferencing null.
        QWidget* w = page->item(control.id);
        ASSERT_NE(w, nullptr) << "id " << control.id;
        // A control is expected disabled if its template flag says so and the page does not enable
        // it, or if the page's own rule disables it.
        const bool disabled = ((control.flags & ui::kFlagDisabled) && !c.enabledAtStart.count(control.id)) ||
                              c.disabledAtStart.count(control.id);
        EXPECT_EQ(w->isEnabled(), !disabled) << "id " << control.id;
        // Visibility is taken relative to the page, because the page itself is hidden.
        EXPECT_EQ(w->isVisibleTo(page), !(control.flags & ui::kFlagHidden)) << "id " << control.id;
    }
}

// With the base units the dialog units were drawn for (6 x 13 pixels), every control that shows
// lies within the page's minimum size, so nothing is cut off at that size.
TEST_P(PageClassTest, ShownControlsFitTheMinimumSizeAtReferenceUnits) {
    const PageCase& c = GetParam();
    const ui::DialogBaseUnits reference{6, 13};
    const ui::DialogTemplate& t = *ui::findDialogTemplate(c.dialogId);
    for (const ui::ControlTemplate& control : t.controls) {
        // Hidden controls share their place with shown ones and are not counted.
        if (control.flags & ui::kFlagHidden) continue;
        const QRect r = ui::dialogUnitsToPixels(QRect(control.x, control.y, control.cx, control.cy), reference);
        // Only right and bottom edges are compared; the minimum size is measured from the page's
        // top-left corner.
        EXPECT_LE(r.x() + r.width(), c.minimumSize.width()) << "\"" << control.text << "\"";
        EXPECT_LE(r.y() + r.height(), c.minimumSize.height()) << "\"" << control.text << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(AllPages, PageClassTest, testing::ValuesIn(kPages),
                         [](const testing::TestParamInfo<PageCase>& info) { return info.param.name; });

// Returns an empty QRect when the id is not found, so a missing control fails the comparison
// instead of crashing.
QRect geometryOf(const QWidget* page, int id) {
    const QWidget* w = ui::controlById(page, id);
    return w ? w->geometry() : QRect();
}

// The Text-mode rule of the two text pages, at an odd height so that the halving truncates.
TEST(TextPageLayout, TextModeControlsFollowTheSizeFileModeControlsStay) {
    namespace enc = ui::encryption_page;
    namespace dec = ui::decryption_page;
    QWidget panel;
    panel.resize(800, 700);
    panel.show();
    auto* encryption = new CWindowEncryption(&panel, WorkPageServices(pageSettings()));
    auto* decryption = new CWindowDecryption(&panel, WorkPageServices(pageSettings()));
    // Taken before any resize, to prove the File-mode path box does not move.
    const QRect sourceBoxAtStart = geometryOf(encryption, enc::kSourcePathBox);
    encryption->resize(700, 601);
    decryption->resize(700, 601);
    encryption->show();
    decryption->show();

    // (601 - 142) / 2 = 459 / 2 = 229 in integer division. Both text boxes get this height, and
    // the result label and box sit at h + 71 = 300 and h + 88 = 317.
    const int h = (601 - 142) / 2;  // 229
    struct Row {
        const QWidget* page;
        int id;
        QRect rect;
    };
    // Widths and bottom rows follow the 700 x 601 size. Boxes are 700 - 10 = 690 wide, buttons sit
    // at y 571 = 601 - 30, and the Encrypt button ends at 541 + 150 = 691 = 700 - 9.
    const Row rows[] = {
        {encryption, enc::kInputTextBox, {6, 63, 690, h}},
        {encryption, enc::kResultTextLabel, {9, h + 71, 101, 13}},
        {encryption, enc::kResultTextBox, {6, h + 88, 690, h}},
        {encryption, enc::kClearFieldsButton, {9, 571, 100, 23}},
        {encryption, enc::kCopyButton, {114, 571, 100, 23}},
        {encryption, enc::kEncryptAndCopyButton, {386, 571, 150, 23}},
        {encryption, enc::kEncryptButton, {541, 571, 150, 23}},
        {decryption, dec::kResultTextLabel, {9, h + 71, 123, 13}},
        {decryption, dec::kResultTextBox, {6, h + 88, 690, h}},
        {decryption, dec::kDecryptButton, {541, 571, 150, 23}},
        {encryption, enc::kJobNote, {9, 553, 682, 15}},
        {decryption, dec::kJobNote, {9, 553, 682, 15}},
    };
    for (const Row& r : rows) EXPECT_EQ(geometryOf(r.page, r.id), r.rect) << "id " << r.id;
    EXPECT_EQ(geometryOf(encryption, enc::kSourcePathBox), sourceBoxAtStart);
}

TEST(StoredPasswordsLayout, ListGroupAndButtonsFollowTheSize) {
    namespace ids = ui::stored_passwords_page;
    QWidget panel;
    panel.resize(800, 700);
    panel.show();
    auto* page = new CWindowStoredPasswords(&panel, pageSettings());
    const QRect checkAtStart = geometryOf(page, ids::kShowPasswordsCheck);
    page->resize(600, 520);
    page->show();

    // For 600 x 520 the list is 600 - 21 wide and 520 - 120 high, and the group box is 600 - 15 by
    // 520 - 10.
    EXPECT_EQ(geometryOf(page, ids::kList), QRect(4, 33, 579, 400));
    EXPECT_EQ(geometryOf(page, ids::kGroupBox), QRect(2, 0, 585, 510));
    EXPECT_EQ(geometryOf(page, ids::kAddButton), QRect(8, 435, 134, 25));
    // (600 - 5) / 2 = 297 in integer division, so Modify sits at 297 - 73 = 224 and stays centred
    // as the width changes.
    EXPECT_EQ(geometryOf(page, ids::kModifyButton), QRect(224, 435, 134, 25));  // (600-5)/2 - 73
    // Delete sits at 600 - 154, keeping its distance to the right edge.
    EXPECT_EQ(geometryOf(page, ids::kDeleteButton), QRect(446, 435, 134, 25));
    EXPECT_EQ(geometryOf(page, ids::kShowPasswordsCheck), checkAtStart);
}

}  // namespace
}  // namespace svk
