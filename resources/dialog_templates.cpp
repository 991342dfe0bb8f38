#include "resources/dialog_templates.h"

#include <algorithm>

namespace svk::ui {

// Generated from the template files (template_table.cpp.in).
void collectDialogTemplates(std::vector<DialogTemplate>& out);

const std::vector<DialogTemplate>& allDialogTemplates() {
    // Built once, on first use, and never changed afterwards: constant data in effect.
    static const std::vector<DialogTemplate> templates = [] {
        std::vector<DialogTemplate> out;
        collectDialogTemplates(out);
        return out;
    }();
    return templates;
}

const DialogTemplate* findDialogTemplate(int id) {
    const auto& all = allDialogTemplates();
    auto it = std::find_if(all.begin(), all.end(), [id](const DialogTemplate& t) { return t.id == id; });
    return it == all.end() ? nullptr : &*it;
}

}  // namespace svk::ui
