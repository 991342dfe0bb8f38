#include "dialogs/window_placement.h"

#include <QApplication>
#include <QCursor>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace svk::ui {

namespace {

// What the window manager adds around a window's client area; nothing before it has drawn one.
QMargins frameMargins(const QWidget* window) {
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

bool visibleOnScreen(const QWidget* widget) { return widget != nullptr && widget->isVisible(); }

QScreen* screenFor(const QRect& area, bool underPointer) {
    QScreen* screen = QGuiApplication::screenAt(underPointer ? QCursor::pos() : area.center());
    return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

// The window a box without owner belongs over: the active one; while none is active (a wait box
// just closed, a hot key pressed over another program, a desktop without window manager) the
// program's largest visible window, its main window.
const QWidget* programWindow(const QWidget* box) {
    if (const QWidget* active = QApplication::activeWindow(); active != nullptr && active != box) return active;
    const QWidget* largest = nullptr;
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        if (w == box || !w->isVisible() || w->isMinimized()) continue;
        const Qt::WindowType type = w->windowType();
        if (type != Qt::Window && type != Qt::Dialog) continue;
        const QSize size = w->frameGeometry().size();
        if (largest == nullptr || size.width() * size.height() >
                                      largest->frameGeometry().width() * largest->frameGeometry().height())
            largest = w;
    }
    return largest;
}

}  // namespace

QPoint centredPosition(const QRect& area, const QSize& frameSize, const QRect& screen) {
    int x = area.x() + (area.width() - frameSize.width()) / 2;
    int y = area.y() + (area.height() - frameSize.height()) / 2;
    if (!screen.isEmpty()) {
        // Right and bottom edges first, so a frame larger than the screen keeps its title bar on it.
        x = std::max(std::min(x, screen.x() + screen.width() - frameSize.width()), screen.x());
        y = std::max(std::min(y, screen.y() + screen.height() - frameSize.height()), screen.y());
    }
    return {x, y};
}

QRect placementArea(const QWidget* over) {
    if (visibleOnScreen(over)) {
        if (over->isWindow()) return over->frameGeometry();
        return QRect(over->mapToGlobal(QPoint(0, 0)), over->size());
    }
    QScreen* screen = screenFor(QRect(), /*underPointer=*/true);
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

void centreWindowOver(QWidget* window, const QWidget* over) {
    if (window == nullptr) return;
    const bool owned = visibleOnScreen(over);
    const QRect area = placementArea(over);
    if (area.isEmpty()) return;
    QMargins margins = frameMargins(window);
    if (margins.isNull() && owned) margins = frameMargins(over->window());
    const QSize frameSize = window->size().grownBy(margins);
    QScreen* screen = screenFor(area, !owned);
    window->move(centredPosition(area, frameSize, screen != nullptr ? screen->availableGeometry() : QRect()));
}

void centreBoxOver(QWidget* box, const QWidget* owner) {
    const QWidget* over = owner != nullptr ? owner->window() : programWindow(box);
    centreWindowOver(box, over != box ? over : nullptr);
}

}  // namespace svk::ui
