#pragma once
// Dialogs as data: every page, dialog and box is described by a template of controls with
// numeric ids, kinds, texts and rectangles in dialog units; one builder turns a template into
// Qt widgets (ui/dialog_builder.h).
#include <string>
#include <vector>

namespace svk::ui {

enum class ControlKind {
    Static,         // text label
    GroupBox,
    PushButton,
    DefPushButton,  // the default button (Enter)
    CheckBox,
    RadioButton,
    Edit,           // one-line edit box
    MultiLineEdit,
    PasswordEdit,
    NumberEdit,     // edit box that takes digits only
    RichEdit,       // multi-line rich-text box
    SpinButton,     // up/down control attached to the edit before it
    ListView,
    TreeView,
    ProgressBar,
    HotKey,
    ComboBox,
    Icon,           // picture of an icon, text = resource number
    Bitmap,         // picture of a bitmap, text = resource number
    EtchedLine,     // horizontal etched separator
    Custom,         // placeholder the page fills itself (e.g. a splitter or toolbar)
};

// Style flags of a control.
enum ControlFlag : unsigned {
    kFlagNone = 0,
    kFlagDisabled = 1u << 0,
    kFlagHidden = 1u << 1,
    kFlagReadOnly = 1u << 2,
    kFlagTabStop = 1u << 3,
    kFlagGroup = 1u << 4,        // first control of a radio group
    kFlagCentered = 1u << 5,     // centred text
    kFlagRightAligned = 1u << 6,
    kFlagVScroll = 1u << 7,
    kFlagSmooth = 1u << 8,       // progress bar without segments
    kFlagWantReturn = 1u << 9,
    kFlagSunken = 1u << 10,
};

inline constexpr int kNoId = -1;  // a control the code never looks up

struct ControlTemplate {
    int id = kNoId;
    ControlKind kind = ControlKind::Static;
    std::string text;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    unsigned flags = kFlagNone;
};

struct DialogTemplate {
    int id = 0;                 // resource number
    std::string caption;
    int cx = 0, cy = 0;         // dialog units
    std::string fontName = "MS Sans Serif";
    int fontPointSize = 8;
    std::vector<ControlTemplate> controls;
};

}  // namespace svk::ui
