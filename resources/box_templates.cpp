// Templates of the common boxes. Their sizes and positions do not matter: each box lays itself out
// in pixels around its text (dialogs/common_box.h).
#include <vector>

#include "resources/dialog_template.h"
#include "resources/dialog_templates.h"

namespace svk::ui::templates {

void add_box_templates(std::vector<DialogTemplate>& out);

void add_box_templates(std::vector<DialogTemplate>& out) {
    DialogTemplate answer;
    answer.id = kTemplateAnswerBox;
    answer.caption = "Question";
    answer.cx = 200;
    answer.cy = 70;
    answer.controls = {
        {1, ControlKind::PushButton, "Yes", 7, 50, 65, 14, kFlagTabStop},
        {2, ControlKind::DefPushButton, "No", 127, 50, 65, 14, kFlagTabStop},
    };
    out.push_back(std::move(answer));

    DialogTemplate message;
    message.id = kTemplateMessageBox;
    message.caption = "Warning";
    message.cx = 223;
    message.cy = 70;
    out.push_back(std::move(message));

    DialogTemplate wait;
    wait.id = kTemplateWaitBox;
    wait.caption = "Please wait ...";
    wait.cx = 200;
    wait.cy = 40;
    out.push_back(std::move(wait));
}

}  // namespace svk::ui::templates
