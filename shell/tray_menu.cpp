/*
 * Builds the tray menu from TrayMenuItem rows and draws it entirely by hand. Each row is copied
 * into items_ and mapped from its QAction in byAction_, and every lookup goes through that map.
 * TrayMenuStyle sizes rows by rebuilding a TrayMenuItem from the style option and asking
 * measureRow; the title row is recognised because initStyleOption marks it as the "default item"
 * kind. paintEvent fills the background, draws the side band, then draws each known action's row.
 * A triggered row with a command is passed on as commandChosen through the event queue.
 */
#include "shell/tray_menu.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleOptionMenuItem>

#include "shell/command_ids.h"
#include "shell/product.h"
#include "ui/image_resources.h"
#include "ui/program_fonts.h"
#include "ui/text_codec.h"

namespace svk {

namespace {

// Both gradient ends are shared: the side band runs from dark to light downwards, and the title
// row runs from dark to light left to right.
const QColor kGradientDark(30, 30, 136);
const QColor kGradientLight(129, 129, 255);
// Text colour for rows with `highlight` set; being selected or disabled overrides it in drawRow.
const QColor kHighlightText(0, 0, 255);
constexpr char kBandText[] = "  Fernbrook";

// The rows of menu resource 20, top to bottom.
std::vector<TrayMenuItem> menuResourceRows() {
    // Every resource row has a picture and a non-zero command; only the title and the separators
    // carry command 0.
    auto row = [](int command, const char* text, int bitmap) {
        TrayMenuItem item;
        item.command = command;
        item.text = text;
        item.hasBitmap = true;
        item.bitmapId = bitmap;
        return item;
    };
    TrayMenuItem separator;
    separator.separator = true;
    return {
        row(kCmdTrayOpen, "Open Main Window", ui::kBitmapMenuOpen),
        separator,
        row(kCmdTrayLock, "Lock/Unlock", ui::kBitmapMenuLock),
        separator,
        row(kCmdTrayAbout, "About", ui::kBitmapMenuAbout),
        row(kCmdTrayHelp, "Help", ui::kBitmapMenuHelp),
        row(kCmdTrayCheckVersion, "Check the latest version", ui::kBitmapMenuCheckVersion),
        separator,
        row(kCmdTrayExit, "Exit", ui::kBitmapMenuExit),
    };
}

// Row sizes of our own, no margins around the rows.
class TrayMenuStyle : public QProxyStyle {
public:
    // The style keeps a reference to the menu; the constructor makes the menu the style's parent,
    // so the style is deleted with the menu.
    explicit TrayMenuStyle(const CTrayMenu& menu) : menu_(menu) {}

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        // The style sees only the option, so it rebuilds a row from the option's kind and text;
        // measureRow does not look at the picture, so every row gets the same icon column either
        // way.
        if (type != CT_MenuItem) return QProxyStyle::sizeFromContents(type, option, size, widget);
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        TrayMenuItem row;
        row.separator = item->menuItemType == QStyleOptionMenuItem::Separator;
        row.title = item->menuItemType == QStyleOptionMenuItem::DefaultItem;
        row.text = ui::toBytes(item->text);
        return menu_.measureRow(row);
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        // Zero margins and frames make the rows start at x 0, which drawRow and drawSideBand
        // assume when they place the band, icon cell and text at fixed offsets.
        switch (metric) {
            case PM_MenuHMargin:
            case PM_MenuVMargin:
            case PM_MenuPanelWidth:
            case PM_MenuDesktopFrameWidth:
            case PM_MenuTearoffHeight:
                return 0;
            default:
                return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

private:
    const CTrayMenu& menu_;
};

// A shadow line with a light line one pixel below gives the etched look of the separators.
void drawEtchedLine(QPainter& painter, const QPalette& palette, int left, int right, int y) {
    painter.setPen(palette.color(QPalette::Shadow));
    painter.drawLine(left, y, right, y);
    painter.setPen(palette.color(QPalette::Light));
    painter.drawLine(left, y + 1, right, y + 1);
}

}  // namespace

CTrayMenu::CTrayMenu(QWidget* parent) : QMenu(parent) {
    auto* style = new TrayMenuStyle(*this);
    style->setParent(this);
    setStyle(style);
    // Every separator row is kept and drawn where it stands, even where Qt would collapse it.
    setSeparatorsCollapsible(false);

    TrayMenuItem title;
    title.title = true;
    title.text = kProductDisplayName;
    // Added first so the title is the top row; addRow disables it, so it is never highlighted or
    // chosen.
    addRow(title);
    for (const TrayMenuItem& row : menuResourceRows()) addRow(row);

    connect(this, &QMenu::triggered, this, [this](QAction* action) {
        const TrayMenuItem* item = itemFor(action);
        // Actions without an item, and rows with command 0, produce no signal.
        if (item == nullptr || item->command == 0) return;
        const int command = item->command;
        // As a command message after the menu has closed.
        QMetaObject::invokeMethod(this, [this, command] { emit commandChosen(command); }, Qt::QueuedConnection);
    });
}

CTrayMenu::~CTrayMenu() = default;

void CTrayMenu::addRow(const TrayMenuItem& row) {
    // unique_ptr keeps each item at a fixed address, so the pointers in byAction_ stay valid when
    // items_ grows.
    items_.push_back(std::make_unique<TrayMenuItem>(row));
    const TrayMenuItem* item = items_.back().get();
    QAction* action = row.separator ? addSeparator() : addAction(ui::toQString(row.text));
    action->setEnabled(!row.title && !row.separator);
    // The command is also stored as the action's data; 0 for the title and the separators.
    action->setData(row.command);
    byAction_[action] = item;
}

QAction* CTrayMenu::actionForCommand(int command) const {
    // A linear search over the map; command 0 never matches, so neither the title nor a separator
    // is ever returned.
    for (const auto& [action, item] : byAction_)
        if (item->command == command && command != 0) return const_cast<QAction*>(action);
    return nullptr;
}

const TrayMenuItem* CTrayMenu::itemFor(const QAction* action) const {
    const auto found = byAction_.find(action);
    return found == byAction_.end() ? nullptr : found->second;
}

QSize CTrayMenu::measureRow(const TrayMenuItem& item) const {
    const int textWidth = fontMetrics().horizontalAdvance(ui::toQString(item.text));
    // Every row has the same column layout, for example 20 + 25 + max(100, 60) + 12 = 157 for 60
    // pixels of text, and 187 for 130 pixels; heights are 6, 25 or 20.
    const int width = kTrayIconColumnWidth + kTrayBandWidth + std::max(kTrayMinTextWidth, textWidth) +
                      kTrayCheckMarkAllowance;
    const int height = item.separator ? kTraySeparatorHeight : item.title ? kTrayTitleHeight : kTrayRowHeight;
    return {width, height};
}

void CTrayMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const {
    QMenu::initStyleOption(option, action);
    // The title row is told apart by the measuring style through the "default item" kind.
    if (const TrayMenuItem* item = itemFor(action); item != nullptr && item->title)
        option->menuItemType = QStyleOptionMenuItem::DefaultItem;
}

void CTrayMenu::openAt(const QPoint& cursor) {
    // Polishing first makes sizeHint go through TrayMenuStyle; placing the top at cursor.y minus
    // the height puts the bottom edge at the cursor, so a 200-pixel menu opened at y 1000 starts
    // at y 800.
    ensurePolished();
    const QSize size = sizeHint();
    popup(QPoint(cursor.x(), cursor.y() - size.height()));
}

void CTrayMenu::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.fillRect(rect(), palette().color(QPalette::Window));
    drawSideBand(painter);
    for (QAction* action : actions()) {
        const TrayMenuItem* item = itemFor(action);
        if (item == nullptr) continue;
        // A row is drawn as selected only when it is the active action and enabled, so the title
        // and separators never look selected.
        drawRow(painter, action, *item, action == activeAction() && action->isEnabled());
    }
}

void CTrayMenu::drawSideBand(QPainter& painter) const {
    // The band starts below the title row; in a menu 200 pixels high it is 25 wide and 175 tall.
    const QRect band(0, kTrayTitleHeight, kTrayBandWidth, height() - kTrayTitleHeight);
    QLinearGradient gradient(band.topLeft(), band.bottomLeft());
    gradient.setColorAt(0, kGradientDark);
    gradient.setColorAt(1, kGradientLight);
    painter.fillRect(band, gradient);

    QFont font = ui::programFont(ui::kSansFamily, 18);
    font.setItalic(true);
    painter.save();
    painter.setFont(font);
    painter.setPen(Qt::white);
    // Rotated a quarter turn to the left: the text reads upwards from the band's bottom.
    painter.translate(band.left(), band.bottom() + 1);
    painter.rotate(-90);
    // After the rotation the x axis points up the band, so the rectangle's width is the band's
    // height and its height is the band's width.
    painter.drawText(QRect(0, 0, band.height(), band.width()), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromLatin1(kBandText));
    painter.restore();
}

void CTrayMenu::drawRow(QPainter& painter, const QAction* action, const TrayMenuItem& item, bool selected) const {
    // actionGeometry takes a non-const pointer, hence the cast.
    const QRect row = actionGeometry(const_cast<QAction*>(action));
    const QPalette& pal = palette();
    const QColor menuColour = pal.color(QPalette::Window);

    // The title row fills its whole width and returns early: no band gap, icon cell or selection
    // colours apply to it.
    if (item.title) {
        QLinearGradient gradient(row.topLeft(), row.topRight());
        gradient.setColorAt(0, kGradientDark);
        gradient.setColorAt(1, kGradientLight);
        painter.fillRect(row, gradient);
        QFont bold = font();
        bold.setBold(true);
        painter.setFont(bold);
        painter.setPen(Qt::white);
        painter.drawText(row, Qt::AlignCenter, ui::toQString(item.text));
        painter.setPen(kGradientDark);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(row.adjusted(0, 0, -1, -1));
        return;
    }

    // The area starts one pixel right of the band and ends at row.right(): with row.right() 199 it
    // covers x 26 to 199.
    const QRect textArea(kTrayBandWidth + 1, row.top(), row.right() - kTrayBandWidth, row.height());
    if (item.separator) {
        painter.fillRect(textArea, menuColour);
        // Inset two pixels at each end, at the row's middle: three pixels down in a 6-pixel
        // separator.
        drawEtchedLine(painter, pal, textArea.left() + 2, textArea.right() - 2, row.top() + row.height() / 2);
        return;
    }

    const QRect iconCell(kTrayBandWidth, row.top(), kTrayIconColumnWidth, kTrayRowHeight);
    // With a picture, the highlighted area starts at x 45, right of the 20-pixel icon cell, and
    // ends at row.right(); without one it is the text area.
    const QRect area = item.hasBitmap ? QRect(iconCell.right() + 1, row.top(), row.right() - iconCell.right(), row.height())
                                      : textArea;
    QColor background = menuColour;
    QColor frame = menuColour;
    QColor text = item.highlight ? kHighlightText : pal.color(QPalette::WindowText);
    if (selected) {
        background = pal.color(QPalette::Highlight);
        frame = Qt::white;
        text = pal.color(QPalette::HighlightedText);
    }
    // A disabled row uses the disabled text colour even when selected.
    if (!action->isEnabled()) text = pal.color(QPalette::Disabled, QPalette::Text);

    painter.fillRect(area, background);
    painter.setPen(frame);
    painter.setBrush(Qt::NoBrush);
    // Unselected, the frame is in the menu colour and so does not show; selected, it is white.
    painter.drawRect(area.adjusted(0, 0, -1, -1));

    if (item.hasBitmap) {
        // The icon cell is refilled with the menu colour so the selection colour never shows
        // behind the picture.
        painter.fillRect(iconCell, menuColour);
        painter.drawPixmap(iconCell, ui::bitmapById(item.bitmapId));
        if (selected) {
            // Etched at the top and left, raised at the bottom and right.
            const QRect cell = iconCell.adjusted(0, 0, -1, -1);
            painter.setPen(pal.color(QPalette::Dark));
            painter.drawLine(cell.topLeft(), cell.topRight());
            painter.drawLine(cell.topLeft(), cell.bottomLeft());
            painter.setPen(pal.color(QPalette::Light));
            painter.drawLine(cell.left() + 1, cell.top() + 1, cell.right() - 1, cell.top() + 1);
            painter.drawLine(cell.left() + 1, cell.top() + 1, cell.left() + 1, cell.bottom() - 1);
            painter.setPen(pal.color(QPalette::Shadow));
            painter.drawLine(cell.bottomLeft(), cell.bottomRight());
            painter.drawLine(cell.topRight(), cell.bottomRight());
            painter.setPen(pal.color(QPalette::Dark));
            painter.drawLine(cell.left() + 1, cell.bottom() - 1, cell.right() - 1, cell.bottom() - 1);
            painter.drawLine(cell.right() - 1, cell.top() + 1, cell.right() - 1, cell.bottom() - 1);
        }
    }

    painter.setFont(font());
    painter.setPen(text);
    // The text always starts 25 + 20 + 5 = 50 pixels from the left, with or without a picture, so
    // the texts line up.
    const int textLeft = kTrayBandWidth + kTrayIconColumnWidth + kTrayTextIndent;
    painter.drawText(QRect(textLeft, row.top(), row.right() - textLeft + 1, row.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, ui::toQString(item.text));
}

}  // namespace svk
