/*
 * Builds Qt widgets from Windows-style dialog templates and gives them back a Windows-like
 * interface keyed by control id. buildDialog turns each control's dialog-unit rectangle into
 * pixels through base units taken from the font, creates the matching widget, tags it with its id
 * in a property, groups radio buttons, pairs up-down controls with the edit just before them, and
 * lowers frames behind the other controls. connectControlCommands then routes clicks, text and
 * selection changes and focus events to one handler as (id, notification). The read and write
 * helpers find a control by id and convert its text with toQString and toBytes. A property marks
 * each dialog host, and searches never descend into a nested host.
 */
#include "ui/dialog_builder.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTextEdit>
#include <QTreeWidget>
#include <algorithm>
#include <climits>
#include <cmath>

#include "ui/group_frame.h"
#include "ui/hot_key_edit.h"
#include "ui/image_resources.h"
#include "ui/program_fonts.h"
#include "ui/text_codec.h"
#include "ui/up_down_control.h"
#include "ui/window_message_event.h"

namespace svk::ui {

namespace {

bool isFixedPitchName(const std::string& name) {
    // A substring match, so any family whose name contains one of these names counts as fixed
    // pitch.
    for (const char* fixed : {"Courier", "Fixedsys", "Terminal", "Consolas", "Lucida Console"})
        if (name.find(fixed) != std::string::npos) return true;
    return false;
}

int mulDiv(int value, int numerator, int denominator) {
    // Rounds half away from zero in double arithmetic, so there is no integer overflow: mulDiv(8,
    // 96, 72) gives 10.67 and then 11.
    return static_cast<int>(std::lround(static_cast<double>(value) * numerator / denominator));
}

// Windows multi-line edits without "want return" leave Enter to the dialog's default button.
class EnterToDefaultButton : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Returns true only after it has clicked a default button, which consumes the key;
        // Ctrl+Enter and every other key reach the edit.
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & Qt::ControlModifier))
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr) return false;
        // Searches the whole top-level window and clicks the first default button that is enabled
        // and visible; with none, Enter stays in the edit.
        for (QPushButton* button : widget->window()->findChildren<QPushButton*>()) {
            if (button->isDefault() && button->isEnabled() && button->isVisible()) {
                button->click();
                return true;
            }
        }
        return false;
    }
};

// Focus notifications of edits, lists and combo boxes.
class FocusNotifier : public QObject {
public:
    FocusNotifier(QObject* parent, CommandHandler handler) : QObject(parent), handler_(std::move(handler)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            const int id = controlId(qobject_cast<QWidget*>(watched));
            if (id != kNoId) handler_(id, event->type() == QEvent::FocusIn ? kNotifySetFocus : kNotifyKillFocus);
        }
        // Always false, so the focus event still reaches the widget itself; widgets without an id
        // send nothing.
        return false;
    }

private:
    CommandHandler handler_;
};

Qt::Alignment textAlignment(unsigned flags) {
    // When both flags are set, centring wins over right alignment.
    if (flags & kFlagCentered) return Qt::AlignHCenter;
    if (flags & kFlagRightAligned) return Qt::AlignRight;
    return Qt::AlignLeft;
}

int resourceNumber(const std::string& text) {
    try {
        // stoi stops at the first non-digit, so "12abc" gives 12; a text with no number or one out
        // of range throws, and that gives 0.
        return std::stoi(text);
    } catch (...) {
        return 0;
    }
}

QWidget* createWidget(const ControlTemplate& c, QWidget* host) {
    const QString text = toQString(c.text);
    const bool readOnly = (c.flags & kFlagReadOnly) != 0;
    // The vertical-scroll flag forces the bar on; otherwise it appears only when needed.
    const auto scroll = (c.flags & kFlagVScroll) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded;
    switch (c.kind) {
    case ControlKind::Static: {
        auto* label = new QLabel(text, host);
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(textAlignment(c.flags) | Qt::AlignTop);
        if (c.flags & kFlagSunken) label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        return label;
    }
    case ControlKind::GroupBox: {
        auto* box = new CGroupFrame(text, host);
        // Mouse events pass through its area to the controls it surrounds.
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        return box;
    }
    case ControlKind::PushButton:
    case ControlKind::DefPushButton: {
        auto* button = new QPushButton(text, host);
        if (c.kind == ControlKind::DefPushButton) button->setDefault(true);
        return button;
    }
    case ControlKind::CheckBox:
        return new QCheckBox(text, host);
    case ControlKind::RadioButton:
        return new QRadioButton(text, host);
    case ControlKind::Edit:
    case ControlKind::PasswordEdit:
    case ControlKind::NumberEdit: {
        auto* edit = new QLineEdit(text, host);
        edit->setReadOnly(readOnly);
        edit->setAlignment(textAlignment(c.flags) | Qt::AlignVCenter);
        if (c.kind == ControlKind::PasswordEdit) edit->setEchoMode(QLineEdit::Password);
        if (c.kind == ControlKind::NumberEdit)
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
        return edit;
    }
    case ControlKind::MultiLineEdit: {
        auto* edit = new QPlainTextEdit(text, host);
        edit->setReadOnly(readOnly);
        edit->setVerticalScrollBarPolicy(scroll);
        // The filter is parented to the edit and is deleted with it.
        if (!(c.flags & kFlagWantReturn)) edit->installEventFilter(new EnterToDefaultButton(edit));
        return edit;
    }
    case ControlKind::RichEdit: {
        auto* edit = new QTextEdit(host);
        edit->setAcceptRichText(false);
        edit->setPlainText(text);
        edit->setReadOnly(readOnly);
        edit->setVerticalScrollBarPolicy(scroll);
        if (!(c.flags & kFlagWantReturn)) edit->installEventFilter(new EnterToDefaultButton(edit));
        return edit;
    }
    case ControlKind::SpinButton:
        return new CUpDownControl(host);
    case ControlKind::ListView: {
        // A list view is a flat QTreeWidget: no root decoration and no expanding.
        auto* list = new QTreeWidget(host);
        list->setRootIsDecorated(false);
        list->setUniformRowHeights(true);
        list->setItemsExpandable(false);
        list->setVerticalScrollBarPolicy(scroll);
        return list;
    }
    case ControlKind::TreeView: {
        auto* tree = new QTreeWidget(host);
        tree->setHeaderHidden(true);
        tree->setVerticalScrollBarPolicy(scroll);
        return tree;
    }
    case ControlKind::ProgressBar: {
        auto* bar = new QProgressBar(host);
        bar->setTextVisible(false);
        bar->setRange(0, 100);
        bar->setValue(0);
        return bar;
    }
    case ControlKind::HotKey:
        return new CHotKeyEdit(host);
    case ControlKind::ComboBox: {
        auto* combo = new QComboBox(host);
        return combo;
    }
    case ControlKind::Icon: {
        auto* label = new QLabel(host);
        // Only the number is kept here; buildDialog makes the pixmap once the geometry fixes its
        // size.
        label->setProperty("svkIconNumber", resourceNumber(c.text));
        return label;
    }
    case ControlKind::Bitmap: {
        auto* label = new QLabel(host);
        label->setPixmap(bitmapById(resourceNumber(c.text)));
        return label;
    }
    case ControlKind::EtchedLine: {
        auto* line = new QFrame(host);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        return line;
    }
    case ControlKind::Custom:
        return new QWidget(host);
    }
    // Reached only for a kind value outside the listed cases.
    return new QWidget(host);
}

// Each level checks its own children before descending, so a direct child wins over a deeper
// control with the same id; nested hosts are skipped, so their ids stay separate.
QWidget* findControl(const QWidget* parent, int id) {
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget == nullptr) continue;
        if (controlId(widget) == id) return widget;
    }
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget == nullptr || widget->property(kDialogHostProperty).toBool()) continue;
        if (QWidget* found = findControl(widget, id)) return found;
    }
    return nullptr;
}

// Controls with ids on host, outside nested hosts.
void collectControls(QWidget* parent, std::vector<QWidget*>& out) {
    // Pre-order: a nested host is collected when it has an id, but its children are not.
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget == nullptr) continue;
        if (controlId(widget) != kNoId) out.push_back(widget);
        if (!widget->property(kDialogHostProperty).toBool()) collectControls(widget, out);
    }
}

// C-style number: leading blanks, optional sign, digits; clamped to the 32-bit range.
int parseNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // The cap at INT_MAX + 1 lets "-2147483648" give INT_MIN, while "2147483648" is clamped
        // down to INT_MAX; digits after the cap cannot overflow.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    // No digits give 0, and digits stop at the first other character: "  -12x" gives -12.
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// findControl and collectControls do not descend into a widget with this property.
void markHost(QWidget* host) { host->setProperty(kDialogHostProperty, true); }

intptr_t dispatchWindowMessage(QEvent* event, const std::function<intptr_t(int, intptr_t, intptr_t)>& handler) {
    WindowMessageEvent* message = asWindowMessage(event);
    // Events that are not window messages are left alone and give 0.
    if (message == nullptr) return 0;
    // The result is stored on the event so that whoever sent it can read it back.
    message->setResult(handler(message->number(), message->wParam(), message->lParam()));
    return message->result();
}

}  // namespace

QFont dialogFont(const std::string& fontName, int pointSize) {
    // The layouts were drawn for a proportional font whose average character is 6 pixels wide at
    // 8 points; DejaVu Sans Condensed at the same pixel height has about that width, so texts fit
    // the rectangles they were given.
    // The names themselves are Windows fonts: asked for, they would resolve to whatever a desktop
    // has installed (ui/program_fonts.h).
    return programFont(isFixedPitchName(fontName) ? kMonospaceFamily : kCondensedFamily,
                       mulDiv(pointSize > 0 ? pointSize : 8, 96, 72));
}

DialogBaseUnits dialogBaseUnits(const QFont& font) {
    // Fixed at the base units the dialog layouts were designed with (6 x 13 pixels for an 8-point
    // dialog font at 96 dpi), scaled with the font's pixel size: positions then do not depend on
    // which fonts a machine happens to have.
    const int pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    // 11 pixels give 6 x 13; a 16-pixel font gives mulDiv(6, 16, 11) = 9 and mulDiv(13, 16, 11) =
    // 19, and neither ever drops below 1.
    return {std::max(1, mulDiv(6, pixels, 11)), std::max(1, mulDiv(13, pixels, 11))};
}

// Horizontal units are quarters of base.x and vertical ones eighths of base.y: with 6 x 13, x =
// 100 gives 150 and y = 14 gives 22.75, rounded to 23.
int dialogUnitsToPixelsX(int x, const DialogBaseUnits& base) { return mulDiv(x, base.x, 4); }
int dialogUnitsToPixelsY(int y, const DialogBaseUnits& base) { return mulDiv(y, base.y, 8); }

QRect dialogUnitsToPixels(const QRect& rect, const DialogBaseUnits& base) {
    const int left = dialogUnitsToPixelsX(rect.x(), base);
    const int top = dialogUnitsToPixelsY(rect.y(), base);
    const int right = dialogUnitsToPixelsX(rect.x() + rect.width(), base);
    const int bottom = dialogUnitsToPixelsY(rect.y() + rect.height(), base);
    return QRect(left, top, right - left, bottom - top);
}

QSize dialogUnitsToPixels(const QSize& size, const DialogBaseUnits& base) {
    return QSize(dialogUnitsToPixelsX(size.width(), base), dialogUnitsToPixelsY(size.height(), base));
}

QPoint dialogUnitsToPixels(const QPoint& point, const DialogBaseUnits& base) {
    return QPoint(dialogUnitsToPixelsX(point.x(), base), dialogUnitsToPixelsY(point.y(), base));
}

QRect controlRectInPixels(const DialogTemplate& t, const ControlTemplate& c) {
    // The same font and base units that buildDialog uses, so this is the rectangle a control gets
    // before any icon or bitmap resizing.
    return dialogUnitsToPixels(QRect(c.x, c.y, c.cx, c.cy), dialogBaseUnits(dialogFont(t)));
}

int controlId(const QWidget* widget) {
    if (widget == nullptr) return kNoId;
    const QVariant id = widget->property(kControlIdProperty);
    // A null widget or a widget without the property gives kNoId.
    return id.isValid() ? id.toInt() : kNoId;
}

void setControlId(QWidget* widget, int id) {
    widget->setProperty(kControlIdProperty, id);
    // The object name "id<N>" lets a widget be found by name as well.
    widget->setObjectName(QStringLiteral("id%1").arg(id));
}

QWidget* buildDialog(const DialogTemplate& t, QWidget* host) {
    // Marked first, so that a host built inside another one keeps its controls apart from the
    // outer host's controls.
    markHost(host);
    const QFont font = dialogFont(t);
    const DialogBaseUnits base = dialogBaseUnits(font);
    host->setFont(font);
    host->resize(dialogUnitsToPixels(QSize(t.cx, t.cy), base));
    // A title only when the host is a top-level window.
    if (host->isWindow()) host->setWindowTitle(toQString(t.caption));

    QButtonGroup* radioGroup = nullptr;
    QLineEdit* previousEdit = nullptr;
    std::vector<QWidget*> frames;
    for (const ControlTemplate& c : t.controls) {
        // The group flag starts a new radio group; the radio buttons after it join the same
        // QButtonGroup until the next flag.
        if (c.flags & kFlagGroup) radioGroup = nullptr;
        QWidget* widget = createWidget(c, host);
        if (c.id != kNoId) setControlId(widget, c.id);
        widget->setGeometry(dialogUnitsToPixels(QRect(c.x, c.y, c.cx, c.cy), base));

        if (c.kind == ControlKind::Icon) {
            auto* label = static_cast<QLabel*>(widget);
            const int side = std::min(widget->width(), widget->height());
            const QIcon icon = iconById(label->property("svkIconNumber").toInt());
            // An icon control with no size is given 32 x 32 and a 32-pixel picture.
            if (side <= 0) label->resize(32, 32);
            label->setPixmap(icon.pixmap(side > 0 ? side : 32));
        }
        if (c.kind == ControlKind::Bitmap && (c.cx == 0 || c.cy == 0)) {
            auto* label = static_cast<QLabel*>(widget);
            label->resize(label->pixmap().size());  // a bitmap control takes the picture's size
        }
        if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
            if (radioGroup == nullptr) radioGroup = new QButtonGroup(host);
            radioGroup->addButton(radio);
        }
        // An up-down control works on the edit right before it.
        if (auto* upDown = qobject_cast<CUpDownControl*>(widget)) {
            if (previousEdit != nullptr) upDown->setBuddy(previousEdit);
        }
        // The link runs only to the control right before the up-down control, and a hot-key edit
        // is never made a buddy.
        previousEdit = qobject_cast<CHotKeyEdit*>(widget) ? nullptr : qobject_cast<QLineEdit*>(widget);
        if (c.kind == ControlKind::GroupBox || c.kind == ControlKind::EtchedLine) frames.push_back(widget);

        widget->setEnabled(!(c.flags & kFlagDisabled));
        if (c.flags & kFlagHidden)
            widget->hide();
        else if (host->isVisible())
            widget->show();
    }
    // Frames are drawn behind the controls inside them, whatever their place in the template.
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) (*it)->lower();
    // Lowering the frames in reverse leaves the first one at the bottom, so frames keep their
    // template order among themselves.
    return host;
}

QWidget* controlById(const QWidget* host, int id) {
    // Widgets without an id can never be found by id.
    if (host == nullptr || id == kNoId) return nullptr;
    return findControl(host, id);
}

void connectControlCommands(QWidget* host, CommandHandler handler) {
    // Collected once: controls added after this call send no notifications.
    std::vector<QWidget*> controls;
    collectControls(host, controls);
    // One focus filter for all the controls, owned by the host.
    auto* focus = new FocusNotifier(host, handler);
    for (QWidget* widget : controls) {
        const int id = controlId(widget);
        auto notify = [handler, id](int notification) { handler(id, notification); };
        // The hot-key test comes before the line-edit one, so a hot-key edit reports
        // key-combination changes; check boxes and radio buttons report as buttons.
        if (auto* hotKey = qobject_cast<CHotKeyEdit*>(widget)) {
            QObject::connect(hotKey, &CHotKeyEdit::keyCombinationChanged, host,
                             [notify] { notify(kNotifyChanged); });
            hotKey->installEventFilter(focus);
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            // With the host as context object, each connection ends when the host is destroyed.
            QObject::connect(button, &QAbstractButton::clicked, host, [notify] { notify(kNotifyClicked); });
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            QObject::connect(edit, &QLineEdit::textChanged, host, [notify] { notify(kNotifyChanged); });
            edit->installEventFilter(focus);
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
            QObject::connect(plain, &QPlainTextEdit::textChanged, host, [notify] { notify(kNotifyChanged); });
            plain->installEventFilter(focus);
        } else if (auto* rich = qobject_cast<QTextEdit*>(widget)) {
            QObject::connect(rich, &QTextEdit::textChanged, host, [notify] { notify(kNotifyChanged); });
            rich->installEventFilter(focus);
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            QObject::connect(combo, &QComboBox::currentIndexChanged, host, [notify] { notify(kNotifySelChange); });
            combo->installEventFilter(focus);
        } else if (auto* tree = qobject_cast<QTreeWidget*>(widget)) {
            QObject::connect(tree, &QTreeWidget::itemSelectionChanged, host, [notify] { notify(kNotifySelChange); });
            QObject::connect(tree, &QTreeWidget::itemDoubleClicked, host,
                             [notify] { notify(kNotifyDoubleClicked); });
            tree->installEventFilter(focus);
        } else if (auto* upDown = qobject_cast<CUpDownControl*>(widget)) {
            // Up-down controls report value changes but get no focus filter.
            QObject::connect(upDown, &CUpDownControl::valueChanged, host, [notify] { notify(kNotifyChanged); });
        }
    }
}

std::string readText(const QWidget* host, int id) {
    QWidget* widget = controlById(host, id);
    QString text;
    // Cast order matters for classes that derive from others; any other widget gives its window
    // title, and a missing control gives an empty string.
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) text = edit->text();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) text = plain->toPlainText();
    else if (auto* rich = qobject_cast<QTextEdit*>(widget)) text = rich->toPlainText();
    else if (auto* label = qobject_cast<QLabel*>(widget)) text = label->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(widget)) text = button->text();
    else if (auto* box = qobject_cast<QGroupBox*>(widget)) text = box->title();
    else if (auto* combo = qobject_cast<QComboBox*>(widget)) text = combo->currentText();
    else if (widget != nullptr) text = widget->windowTitle();
    return toBytes(text);
}

void writeText(QWidget* host, int id, const std::string& bytes) {
    QWidget* widget = controlById(host, id);
    const QString text = toQString(bytes);
    // Hot-key edits ignore text written to them.
    if (auto* hotKey = qobject_cast<CHotKeyEdit*>(widget)) {
        (void)hotKey;  // shows its key combination only
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        // Each setter runs only on a difference, so rewriting the same text sends no change
        // notification and leaves the control as it is.
        if (edit->text() != text) edit->setText(text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
        if (plain->toPlainText() != text) plain->setPlainText(text);
    } else if (auto* rich = qobject_cast<QTextEdit*>(widget)) {
        if (rich->toPlainText() != text) rich->setPlainText(text);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (label->text() != text) label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        if (button->text() != text) button->setText(text);
    } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
        if (box->title() != text) box->setTitle(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        const int index = combo->findText(text);
        // A text that is not in the list selects nothing and leaves the current entry.
        if (index >= 0 && index != combo->currentIndex()) combo->setCurrentIndex(index);
    } else if (widget != nullptr) {
        widget->setWindowTitle(text);
    }
}

// Text that does not start with a number reads as 0; see parseNumber.
int readInt(const QWidget* host, int id) { return parseNumber(readText(host, id)); }

void writeInt(QWidget* host, int id, int value) { writeText(host, id, std::to_string(value)); }

bool readChecked(const QWidget* host, int id) {
    auto* button = qobject_cast<QAbstractButton*>(controlById(host, id));
    // A missing control, or one that is not a button, reads as unchecked.
    return button != nullptr && button->isChecked();
}

void writeChecked(QWidget* host, int id, bool checked) {
    auto* button = qobject_cast<QAbstractButton*>(controlById(host, id));
    if (button == nullptr || button->isChecked() == checked) return;
    // An exclusive group refuses to uncheck its checked button; Windows code may clear a radio.
    auto* group = button->group();
    const bool exclusive = group != nullptr && group->exclusive();
    // The group drops exclusivity only while the button is unchecked, then gets it back.
    if (exclusive && !checked) group->setExclusive(false);
    button->setChecked(checked);
    if (exclusive && !checked) group->setExclusive(true);
}

void enableControl(QWidget* host, int id, bool enabled) {
    // An unknown id is ignored.
    if (QWidget* widget = controlById(host, id)) widget->setEnabled(enabled);
}

void showControl(QWidget* host, int id, bool visible) {
    // An unknown id is ignored.
    if (QWidget* widget = controlById(host, id)) widget->setVisible(visible);
}

// --- CDialogWindow / CDialogBox ----------------------------------------------------------------

CDialogWindow::CDialogWindow(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) { markHost(this); }

// Children are destroyed after this destructor has run and can still emit signals; the cleared
// flag keeps those from reaching onCommand on a half-destroyed object.
CDialogWindow::~CDialogWindow() { *alive_ = false; }

void CDialogWindow::buildFromTemplate(const DialogTemplate& t) {
    buildDialog(t, this);
    // The flag is captured by value, so the lambda can still check it while the window is being
    // destroyed.
    connectControlCommands(this, [this, alive = alive_](int id, int notification) {
        if (*alive) onCommand(id, notification);
    });
}

// Default: messages are not handled, and the result is 0.
intptr_t CDialogWindow::onWindowMessage(int, intptr_t, intptr_t) { return 0; }

void CDialogWindow::customEvent(QEvent* event) {
    // Every custom event comes here; only window messages reach onWindowMessage.
    dispatchWindowMessage(event, [this](int n, intptr_t w, intptr_t l) { return onWindowMessage(n, w, l); });
}

CDialogBox::CDialogBox(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) { markHost(this); }

// The same guard as CDialogWindow's, for the modal variant.
CDialogBox::~CDialogBox() { *alive_ = false; }

void CDialogBox::buildFromTemplate(const DialogTemplate& t) {
    buildDialog(t, this);
    // Notifications from the controls reach onCommand only while the dialog is alive.
    connectControlCommands(this, [this, alive = alive_](int id, int notification) {
        if (*alive) onCommand(id, notification);
    });
}

intptr_t CDialogBox::onWindowMessage(int, intptr_t, intptr_t) { return 0; }

void CDialogBox::customEvent(QEvent* event) {
    // Window-message events go to onWindowMessage, and their result is stored on the event.
    dispatchWindowMessage(event, [this](int n, intptr_t w, intptr_t l) { return onWindowMessage(n, w, l); });
}

}  // namespace svk::ui
