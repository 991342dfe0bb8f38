#pragma once
// The tray icon's menu, drawn by the program itself: a title row with the product name, a
// coloured side band with the maker's name, 20 x 20 pictures in an icon column, and sizes in
// pixels that do not follow the desktop's style.
#include <QMenu>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace svk {

// One row of the tray menu.
struct TrayMenuItem {
    bool title = false;
    std::string text;
    bool hasBitmap = false;
    int bitmapId = 0;
    bool separator = false;
    bool highlight = false;  // text in blue
    int command = 0;         // 0 for the title and the separators
};

// Sizes in pixels.
inline constexpr int kTrayBandWidth = 25;
inline constexpr int kTrayIconColumnWidth = 20;
inline constexpr int kTrayMinTextWidth = 100;
inline constexpr int kTrayRowHeight = 20;
inline constexpr int kTrayTitleHeight = 25;
inline constexpr int kTraySeparatorHeight = 6;
// The system widens every drawn-by-the-program row by the width of a check mark.
inline constexpr int kTrayCheckMarkAllowance = 12;
inline constexpr int kTrayTextIndent = 5;

class CTrayMenu : public QMenu {
    Q_OBJECT
public:
    // The rows of the menu resource with the title row inserted on top.
    explicit CTrayMenu(QWidget* parent = nullptr);
    ~CTrayMenu() override;

    const std::vector<std::unique_ptr<TrayMenuItem>>& items() const { return items_; }
    QAction* actionForCommand(int command) const;
    const TrayMenuItem* itemFor(const QAction* action) const;

    // Opens the menu with its bottom edge at `cursor` and its left edge at the cursor's x.
    void openAt(const QPoint& cursor);

    // Width and height of a row as the menu measures it.
    QSize measureRow(const TrayMenuItem& item) const;

signals:
    // A row was chosen; delivered after the menu has closed.
    void commandChosen(int command);

protected:
    void paintEvent(QPaintEvent* event) override;
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;

private:
    void addRow(const TrayMenuItem& item);
    void drawRow(QPainter& painter, const QAction* action, const TrayMenuItem& item, bool selected) const;
    void drawSideBand(QPainter& painter) const;

    std::vector<std::unique_ptr<TrayMenuItem>> items_;
    std::map<const QAction*, const TrayMenuItem*> byAction_;
};

}  // namespace svk
