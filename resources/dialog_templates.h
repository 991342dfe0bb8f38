#pragma once
// The program's dialog templates by resource number.
//
// Each file resources/templates/NAME.cpp (NAME made of letters, digits and '_') defines
//     namespace svk::ui::templates { void add_NAME(std::vector<svk::ui::DialogTemplate>& out); }
// which appends the templates it holds. The build collects every such file into svk_resources and
// generates the table that calls each add_ function once (no static initialisers, which a static
// library would drop).
#include <vector>

#include "resources/dialog_template.h"

namespace svk::ui {

// The template with that resource number, or nullptr.
const DialogTemplate* findDialogTemplate(int id);

// Every template, in no particular order (for tests that check all of them).
const std::vector<DialogTemplate>& allDialogTemplates();

// Resource numbers of the common boxes.
inline constexpr int kTemplateAnswerBox = 101;
inline constexpr int kTemplateMessageBox = 103;
inline constexpr int kTemplateWaitBox = 104;

}  // namespace svk::ui
