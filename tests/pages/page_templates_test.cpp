// The dialog templates of the pages and of the dialogs they open: the control ids the code relies
// on, sizes and fonts, controls inside their dialog and not on top of each other, and every id
// findable once built.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QRect>
#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "resources/dialog_templates.h"
#include "ui/dialog_builder.h"

namespace svk::ui {
namespace {

struct Expected {
    int dialogId;
    std::string caption;
    int cx, cy;
    std::string font;
    std::vector<int> ids;
};

const std::vector<Expected>& expectedTemplates() {
    static const std::vector<Expected> table{
        {97, "", 365, 291, "MS Shell Dlg",
         {1090, 1092, 1096, 1117, 1119, 1147, 1125, 1149, 1129, 1088, 1099, 1101, 1097, 1120, 1059,
          1103, 1105, 1126, 1107, 1067, 1064, 1094}},
        {98, "", 365, 291, "MS Shell Dlg",
         {1098, 1100, 1106, 1121, 1102, 1116, 1118, 1110, 1133, 1104, 1128, 1132, 1136, 1109, 1068,
          1066, 1115}},
        {99, "", 362, 281, "MS Shell Dlg", {14, 1069, 1093, 1095, 1087, 1089, 1091}},
        {100, "", 304, 138, "MS Shell Dlg", {1080, 1086, 1081, 1083, 1085, 1079, 1, 3, 10}},
        {107, "", 400, 289, "MS Shell Dlg",
         {694, 703, 704, 697, 698, 699, 1084, 1082, 681, 701, 702, 692, 705, 696, 706, 707, 708, 709, 710,
          711, 712, 713, 714, 715, 716, 717, 718, 719, 720, 721, 722, 723, 1156, 1157, 160, 162, 161, 163, 683, 695, 1, 2}},
        {70, "", 330, 270, "MS Shell Dlg", {9, 11, 12, 13}},
        {130, "", 330, 270, "MS Shell Dlg", {550}},
        {135, "", 365, 277, "MS Shell Dlg", {}},
        {134, "", 310, 240, "MS Shell Dlg", {1171, 1172, 1173, 1170, 1, 2}},
        {122, "Encrypt/Decrypt", 263, 74, "MS Sans Serif", {749, 750, 1141}},
        // One line taller, for the note on the password check.
        {110, "Enter password", 260, 169, "MS Shell Dlg",
         {1163, 1164, 1166, 1154, 1145, 1144, 1142, 1146, 1143, 1155, 1180, 1162, 1161, 1158, 1159, 1}},
        {142, "Add/Modify Password", 325, 173, "MS Sans Serif",
         {1061, 1168, 1169, 1057, 7, 1063, 1167, 1060, 8, 1065, 1058, 748, 1, 2}},
        {165, "Generate password", 180, 95, "MS Sans Serif", {802, 803, 800, 804, 801, 1, 2}},
        // Two lines taller, for the line that names the password asked for.
        {140, "Enter password", 166, 56, "MS Sans Serif", {1056, 1055, 1}},
    };
    return table;
}

std::vector<int> sorted(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v;
}

class PageTemplateTest : public testing::TestWithParam<Expected> {};

TEST_P(PageTemplateTest, HoldsTheDocumentedControls) {
    const Expected& e = GetParam();
    const DialogTemplate* t = findDialogTemplate(e.dialogId);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->caption, e.caption);
    EXPECT_EQ(t->cx, e.cx);
    EXPECT_EQ(t->cy, e.cy);
    EXPECT_EQ(t->fontName, e.font);
    EXPECT_EQ(t->fontPointSize, 8);

    std::vector<int> ids;
    for (const ControlTemplate& c : t->controls)
        if (c.id != kNoId) ids.push_back(c.id);
    // Same ids, each once.
    EXPECT_EQ(sorted(ids), sorted(e.ids));
}

TEST_P(PageTemplateTest, ControlsLieInsideTheDialogAndDoNotCoverEachOther) {
    const DialogTemplate& t = *findDialogTemplate(GetParam().dialogId);
    const QRect dialog(0, 0, t.cx, t.cy);
    std::vector<const ControlTemplate*> shown;
    for (const ControlTemplate& c : t.controls) {
        const QRect r(c.x, c.y, c.cx, c.cy);
        EXPECT_TRUE(dialog.contains(r)) << "control " << c.id << " \"" << c.text << "\"";
        EXPECT_GT(c.cx, 0);
        EXPECT_GT(c.cy, 0);
        // Group boxes frame others; hidden controls share their place with the shown set.
        if (c.kind != ControlKind::GroupBox && !(c.flags & kFlagHidden)) shown.push_back(&c);
    }
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            const QRect a(shown[i]->x, shown[i]->y, shown[i]->cx, shown[i]->cy);
            const QRect b(shown[j]->x, shown[j]->y, shown[j]->cx, shown[j]->cy);
            EXPECT_FALSE(a.intersects(b)) << "\"" << shown[i]->text << "\" (" << shown[i]->id
                                          << ") and \"" << shown[j]->text << "\" (" << shown[j]->id
                                          << ")";
        }
}

TEST_P(PageTemplateTest, EveryIdIsFoundOnceBuilt) {
    const Expected& e = GetParam();
    QWidget host;
    buildDialog(*findDialogTemplate(e.dialogId), &host);
    for (int id : e.ids) EXPECT_NE(controlById(&host, id), nullptr) << "id " << id;
}

// Every label, check box and radio button shows its whole text in the font it is built with:
// one-line places take the text on one line, taller places within their lines.
TEST_P(PageTemplateTest, TextsFitTheirPlaces) {
    const DialogTemplate& t = *findDialogTemplate(GetParam().dialogId);
    QWidget host;
    buildDialog(t, &host);
    const QFontMetrics metrics(dialogFont(t));
    for (const ControlTemplate& c : t.controls) {
        if (c.text.empty()) continue;
        const bool label = c.kind == ControlKind::Static;
        const bool button = c.kind == ControlKind::CheckBox || c.kind == ControlKind::RadioButton;
        if (!label && !button) continue;
        QWidget* w = c.id != kNoId ? controlById(&host, c.id) : nullptr;
        const QRect place = w != nullptr ? w->geometry() : controlRectInPixels(t, c);
        // A check box or radio button draws its mark and a gap in front of the text.
        const int indicator = button ? 20 : 0;
        const QString text = QString::fromUtf8(c.text.c_str()).trimmed();
        const int lines = std::max(1, place.height() / metrics.lineSpacing());
        const QRect needed = metrics.boundingRect(QRect(0, 0, place.width() - indicator, 10000),
                                                  lines == 1 ? 0 : int(Qt::TextWordWrap), text);
        EXPECT_LE(needed.width(), place.width() - indicator) << "\"" << c.text << "\" (" << c.id << ")";
        EXPECT_LE(needed.height(), std::max(place.height(), metrics.height()) + 1)
            << "\"" << c.text << "\" (" << c.id << ") takes " << needed.height() << " pixels";
    }
}

INSTANTIATE_TEST_SUITE_P(PagesAndTheirDialogs, PageTemplateTest, testing::ValuesIn(expectedTemplates()),
                         [](const testing::TestParamInfo<Expected>& info) {
                             return "dialog" + std::to_string(info.param.dialogId);
                         });

}  // namespace
}  // namespace svk::ui
