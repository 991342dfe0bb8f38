#pragma once
// Turns a dialog template (resources/dialog_template.h) into Qt widgets and gives the code the
// Windows-style way of working with them: controls looked up by numeric id, their events
// dispatched by id with a notification code, texts read and written as 8-bit strings.
//
// Positions: a template is laid out in dialog units. One horizontal unit is a quarter of the base
// unit x, one vertical unit an eighth of the base unit y; the base units are fixed for the
// template's font size, not measured (see dialogBaseUnits()).
// "MS Sans Serif" 8 and "MS Shell Dlg" 8 are not found on Linux; the sans-serif font at a pixel size
// of 11 stands in for them (the size the 8-point font has at 96 dpi). See dialogFont().
//
// Widgets per control kind (what control<T>() may ask for):
//   Static         QLabel (word-wrapped; kFlagCentered / kFlagRightAligned set the alignment)
//   GroupBox       CGroupFrame, a QGroupBox (ui/group_frame.h; kept below its neighbours,
//                  transparent for the mouse)
//   PushButton     QPushButton            DefPushButton  QPushButton with setDefault(true)
//   CheckBox       QCheckBox              RadioButton    QRadioButton (exclusive per group, see below)
//   Edit           QLineEdit              PasswordEdit   QLineEdit in password echo mode
//   NumberEdit     QLineEdit that takes digits only
//   MultiLineEdit  QPlainTextEdit         RichEdit       QTextEdit (plain text pasted only)
//   SpinButton     CUpDownControl (ui/up_down_control.h), attached to the edit before it
//   ListView       QTreeWidget without root decoration (a report list; the page adds the columns)
//   TreeView       QTreeWidget with hidden header
//   ProgressBar    QProgressBar (no text; kFlagSmooth changes nothing on Linux)
//   HotKey         CHotKeyEdit (ui/hot_key_edit.h)
//   ComboBox       QComboBox (drop-down list)
//   Icon           QLabel showing iconById(number in the text)
//   Bitmap         QLabel showing bitmapById(number in the text)
//   EtchedLine     QFrame, sunken horizontal line
//   Custom         plain QWidget the page fills or replaces
// Radio buttons: a control with kFlagGroup starts a new group (whatever its kind, as on Windows);
// the radio buttons up to the next such control form one exclusive QButtonGroup.
// Flags: kFlagDisabled -> setEnabled(false), kFlagHidden -> hidden, kFlagReadOnly -> read-only edits,
// kFlagVScroll -> vertical scroll bar always on, kFlagWantReturn -> Enter types a line break in a
// multi-line edit (without it Enter presses the window's default button, Ctrl+Enter breaks the
// line), kFlagCentered / kFlagRightAligned -> alignment of labels and edits. The tab order is the
// order of the controls (kFlagTabStop is informative: Qt's focus policies apply).
#include <QDialog>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "resources/dialog_template.h"

namespace svk::ui {

// --- fonts and dialog units ------------------------------------------------------------------

// Font for a template's font name and point size: the sans-serif family at (pointSize * 96 / 72)
// pixels, rounded, so "MS Sans Serif" 8 becomes sans-serif 11 px. Fixed-pitch names map to monospace.
QFont dialogFont(const std::string& fontName, int pointSize);
inline QFont dialogFont(const DialogTemplate& t) { return dialogFont(t.fontName, t.fontPointSize); }

// Base units of a font, in pixels: the units the layouts were designed with (6 x 13 at 11 pixels)
// scaled with the font's pixel size and rounded. The font is not measured, so positions are the
// same on every machine whatever fonts it has.
struct DialogBaseUnits {
    int x = 0;
    int y = 0;
};
DialogBaseUnits dialogBaseUnits(const QFont& font);

// Dialog units -> pixels: x * base.x / 4, y * base.y / 8 (each edge converted, so neighbouring
// controls stay flush).
int dialogUnitsToPixelsX(int x, const DialogBaseUnits& base);
int dialogUnitsToPixelsY(int y, const DialogBaseUnits& base);
QRect dialogUnitsToPixels(const QRect& rect, const DialogBaseUnits& base);
QSize dialogUnitsToPixels(const QSize& size, const DialogBaseUnits& base);
QPoint dialogUnitsToPixels(const QPoint& point, const DialogBaseUnits& base);

// Pixel rectangle of a control of a template (using the template's font).
QRect controlRectInPixels(const DialogTemplate& t, const ControlTemplate& c);

// --- building and looking up -----------------------------------------------------------------

// Name of the dynamic property holding a control's id (also set as objectName "id<N>"). Widgets
// made by hand (a splitter bar, a toolbar) may set it too, and controlById finds them.
inline constexpr char kControlIdProperty[] = "svkControlId";
// Property set on every host: lookups on an outer host do not descend into a page built inside it.
inline constexpr char kDialogHostProperty[] = "svkDialogHost";

// Creates one widget per control on `host` at its converted rectangle, sets the host's font to the
// template's font, resizes the host to the template's size (dialog units converted) and, when the
// host is a window, sets its title to the caption. Returns host.
QWidget* buildDialog(const DialogTemplate& t, QWidget* host);

// The control with that id on host (a descendant of host that is not inside another host), or
// nullptr.
QWidget* controlById(const QWidget* host, int id);

template <class T>
T* control(const QWidget* host, int id) {
    return qobject_cast<T*>(controlById(host, id));
}

// Id of a built control, kNoId for any other widget.
int controlId(const QWidget* widget);
// Gives a widget made by hand an id, so that controlById finds it.
void setControlId(QWidget* widget, int id);

// --- events by id --------------------------------------------------------------------------

// Notification codes passed with a control's id.
inline constexpr int kNotifyClicked = 0;         // push button, check box, radio button (by the user)
inline constexpr int kNotifySelChange = 1;       // combo box, list view, tree view selection/current item
inline constexpr int kNotifyDoubleClicked = 2;   // list view / tree view item double-clicked
inline constexpr int kNotifySetFocus = 0x100;    // edits and lists got the keyboard focus
inline constexpr int kNotifyKillFocus = 0x200;   // ... lost it
inline constexpr int kNotifyChanged = 0x300;     // text of an edit (also when set by code), hot key, up-down value

using CommandHandler = std::function<void(int id, int notification)>;

// Connects every control with an id built on host to handler (call once after buildDialog). The
// handler may still be called while host is being destroyed (focus leaving a control); the base
// classes below guard against that.
// Text changes and combo-box selections made by code raise their notification too (as text set
// into a Windows edit does); write with the helpers below, which leave an unchanged value alone, so
// writing back a state raises nothing. Check boxes and radio buttons notify user clicks only.
void connectControlCommands(QWidget* host, CommandHandler handler);

// --- reading and writing controls (8-bit texts, see ui/text_codec.h) -----------------

// Text of a label, button, group box, edit, multi-line edit, combo box (current text), hot key.
std::string readText(const QWidget* host, int id);
// Sets it unless it is already that text (no change event then). Combo boxes select the item with
// that text, adding none.
void writeText(QWidget* host, int id, const std::string& text);
// Number in an edit (C-style: leading blanks, optional sign, digits; 0 when none).
int readInt(const QWidget* host, int id);
void writeInt(QWidget* host, int id, int value);
bool readChecked(const QWidget* host, int id);
void writeChecked(QWidget* host, int id, bool checked);  // raises no event
void enableControl(QWidget* host, int id, bool enabled);
void showControl(QWidget* host, int id, bool visible);

// --- base classes with dispatch by id ------------------------------------------------------

// A child page or modeless window built from a template. Subclasses handle onCommand; window
// messages (ui/window_message_event.h) arrive in onWindowMessage.
class CDialogWindow : public QWidget {
    Q_OBJECT
public:
    explicit CDialogWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~CDialogWindow() override;

    // buildDialog + connectControlCommands to onCommand.
    void buildFromTemplate(const DialogTemplate& t);

    QWidget* item(int id) const { return controlById(this, id); }

    // Copy the controls into the page's members / the members into the controls.
    virtual void readControls() {}
    virtual void writeControls() {}

protected:
    virtual void onCommand(int id, int notification) { (void)id, (void)notification; }
    // Result goes back to sendWindowMessage; posted messages ignore it.
    virtual intptr_t onWindowMessage(int number, intptr_t wParam, intptr_t lParam);
    void customEvent(QEvent* event) override;

private:
    // Controls still report (focus leaving, say) while the window is torn down; by then the
    // subclass is gone and must not be called.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The same for modal and modeless dialogs (password entry, record dialog, ...). The template's
// DefPushButton is the dialog's default button; Escape calls reject().
class CDialogBox : public QDialog {
    Q_OBJECT
public:
    explicit CDialogBox(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~CDialogBox() override;

    void buildFromTemplate(const DialogTemplate& t);

    QWidget* item(int id) const { return controlById(this, id); }

    virtual void readControls() {}
    virtual void writeControls() {}

protected:
    virtual void onCommand(int id, int notification) { (void)id, (void)notification; }
    virtual intptr_t onWindowMessage(int number, intptr_t wParam, intptr_t lParam);
    void customEvent(QEvent* event) override;

private:
    // Controls still report (focus leaving, say) while the window is torn down; by then the
    // subclass is gone and must not be called.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace svk::ui
