// Dragging the splitter bar: range limits, the reported distance, the bar's own move.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <vector>

#include "dialogs/splitter_bar.h"
#include "resources/window_messages.h"
#include "ui/dialog_builder.h"
#include "ui/window_message_event.h"

namespace svk::ui {
namespace {

// Records every WM_SPLITTER_MOVED it receives.
class Receiver : public QWidget {
public:
    // One pair per message, in the order received: first the wParam, then the lParam. The drag
    // tests expect exactly one pair per drag, with wParam 0 and the signed distance as lParam.
    std::vector<std::pair<intptr_t, intptr_t>> moves;

protected:
    void customEvent(QEvent* event) override {
        // Only window messages numbered WM_SPLITTER_MOVED are recorded. Any other custom event
        // falls through unrecorded and gets no result.
        if (WindowMessageEvent* m = asWindowMessage(event); m && m->number() == WM_SPLITTER_MOVED) {
            moves.emplace_back(m->wParam(), m->lParam());
            m->setResult(0);
        }
    }
};

// The point is given in the parent's coordinates, as the tests read positions, and is mapped into
// the bar; the global position is derived from that local point. sendEvent delivers synchronously,
// so the assertions right after a call already see its effect.
void send(QWidget* bar, QEvent::Type type, QPoint parentPoint, Qt::MouseButton button, Qt::MouseButtons buttons) {
    const QPoint local = bar->mapFrom(bar->parentWidget(), parentPoint);
    QMouseEvent event(type, QPointF(local), QPointF(bar->mapToGlobal(local)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(bar, &event);
}

// Press in the bar, move through the points (parent coordinates), release at the last one.
void drag(CSplitterBar& bar, const std::vector<QPoint>& path) {
    // For the fixture's bar, QRect(100, 0, 3, 400), the centre is (101, 199), so the press always
    // lands on the bar itself.
    const QPoint inside = bar.geometry().center();
    send(&bar, QEvent::MouseButtonPress, inside, Qt::LeftButton, Qt::LeftButton);
    for (const QPoint& p : path) send(&bar, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
    // With an empty path the release falls where the press was, which is why "released without
    // moving" reports a distance of 0.
    send(&bar, QEvent::MouseButtonRelease, path.empty() ? inside : path.back(), Qt::LeftButton, Qt::NoButton);
}

class SplitterBarTest : public ::testing::Test {
protected:
    // The bar is 3 wide and 400 tall, so it comes out vertical. As a child of window it is deleted
    // with it, and its id 153 is what controlById looks up.
    SplitterBarTest() {
        window.resize(600, 400);
        bar = new CSplitterBar(QRect(100, 0, 3, 400), &window, 153);
    }
    Receiver window;
    CSplitterBar* bar;
};

TEST_F(SplitterBarTest, OrientationFollowsTheRectangleAndSetsTheCursor) {
    EXPECT_EQ(bar->orientation(), CSplitterBar::kVertical);
    EXPECT_EQ(bar->cursor().shape(), Qt::SizeHorCursor);
    EXPECT_EQ(controlById(&window, 153), bar);

    // A rectangle wider than it is tall gives a horizontal bar. SetOrientation hands back the
    // orientation it replaced and switches the cursor with it.
    CSplitterBar wide(QRect(0, 100, 600, 3), &window, 154);
    EXPECT_EQ(wide.orientation(), CSplitterBar::kHorizontal);
    EXPECT_EQ(wide.cursor().shape(), Qt::SizeVerCursor);
    EXPECT_EQ(wide.SetOrientation(CSplitterBar::kVertical), CSplitterBar::kHorizontal);
    EXPECT_EQ(wide.cursor().shape(), Qt::SizeHorCursor);

    // A rectangle of no size at all counts as horizontal.
    CSplitterBar empty(QRect(150, 0, 0, 0), &window, 155);  // as the main window creates it
    EXPECT_EQ(empty.orientation(), CSplitterBar::kHorizontal);
}

TEST_F(SplitterBarTest, DropPositionIsClampedAndTheDistanceReported) {
    struct Case {
        const char* name;
        std::vector<QPoint> path;
        // Drop position minus 101. A drop at 200 gives 99; 580 is clamped to the maximum 300 and
        // gives 199; 10 is clamped to the minimum 50 and gives -51.
        intptr_t distance;  // from the bar's centre, 101
    } cases[] = {
        {"inside the range", {{150, 50}, {200, 300}}, 99},
        {"beyond the maximum", {{580, 200}}, 199},
        {"before the minimum", {{10, 200}}, -51},
        {"back and forth", {{250, 10}, {101, 10}}, 0},
        {"released without moving", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case moves the bar, so its place and range are set again before the next case.
        bar->setGeometry(100, 0, 3, 400);
        bar->SetRange(50, 300);
        window.moves.clear();
        drag(*bar, c.path);
        ASSERT_EQ(window.moves.size(), 1u);
        EXPECT_EQ(window.moves[0].first, 0);
        EXPECT_EQ(window.moves[0].second, c.distance);
        // The bar's left edge lands one pixel left of the drop position. A drop at 200 gives
        // distance 99 and x 199, so the middle of the 3-wide bar sits on the drop position.
        EXPECT_EQ(bar->x(), 100 + c.distance);  // the bar moved itself onto the drop position
        EXPECT_EQ(bar->y(), 0);
        EXPECT_FALSE(bar->isDragging());
    }
}

TEST_F(SplitterBarTest, MarkFollowsTheClampedPositionWhileDragging) {
    bar->SetRange(50, 300);
    send(bar, QEvent::MouseButtonPress, {101, 200}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(bar->isDragging());
    ASSERT_NE(bar->trackingMark(), nullptr);
    // At the press the mark covers exactly the bar's own rectangle.
    EXPECT_EQ(bar->trackingMark()->geometry(), QRect(100, 0, 3, 400));
    send(bar, QEvent::MouseMove, {450, 200}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(bar->trackingPosition(), 300);
    // 450 is clamped to 300, and the 3-wide mark starts at 299 so that 300 is its middle.
    EXPECT_EQ(bar->trackingMark()->geometry(), QRect(299, 0, 3, 400));  // lines at 299 and 301
    send(bar, QEvent::MouseButtonRelease, {450, 200}, Qt::LeftButton, Qt::NoButton);
    // The mark exists only between press and release.
    EXPECT_EQ(bar->trackingMark(), nullptr);
}

TEST_F(SplitterBarTest, WithoutRangeTheBarStaysAtItsCentre) {
    drag(*bar, {{300, 200}});
    ASSERT_EQ(window.moves.size(), 1u);
    // With no range set, the drop is reported as distance 0 wherever the mouse was released.
    EXPECT_EQ(window.moves[0].second, 0);
}

TEST_F(SplitterBarTest, MaximumBelowMinimumWins) {
    // The maximum 120 lies below the minimum 200. The drop at 400 ends at 120, a distance of 19
    // from the centre 101.
    bar->SetRange(200, 120);
    drag(*bar, {{400, 200}});
    ASSERT_EQ(window.moves.size(), 1u);
    EXPECT_EQ(window.moves[0].second, 120 - 101);
}

TEST_F(SplitterBarTest, HorizontalBarMovesUpAndDown) {
    CSplitterBar wide(QRect(0, 100, 600, 3), &window, 154);
    wide.SetRange(20, 200);
    // For a horizontal bar only the y coordinate counts. Its centre is y 101, the drop at 150
    // gives 49, and the bar's top moves to 149.
    drag(wide, {{300, 150}});
    ASSERT_EQ(window.moves.size(), 1u);
    EXPECT_EQ(window.moves[0].second, 49);
    EXPECT_EQ(wide.geometry(), QRect(0, 149, 600, 3));
}

TEST_F(SplitterBarTest, OwnerReceivesTheMessageInsteadOfTheParent) {
    Receiver owner;
    bar->setOwner(&owner);
    bar->SetRange(50, 300);
    // 131 lies inside 50..300, so the distance is 131 - 101 = 30, and it is reported only to the
    // owner.
    drag(*bar, {{131, 5}});
    EXPECT_TRUE(window.moves.empty());
    ASSERT_EQ(owner.moves.size(), 1u);
    EXPECT_EQ(owner.moves[0].second, 30);
}

TEST(AdjustPaneEdge, MovesTheRightOrTheLeftEdge) {
    QWidget parent;
    parent.resize(600, 400);
    QWidget left(&parent);
    QWidget right(&parent);
    left.setGeometry(0, 30, 100, 370);
    right.setGeometry(103, 30, 497, 370);
    // Mode 1 moves the right edge: width 100 becomes 120. Mode 2 moves the left edge and keeps the
    // right one at 599: x 103 becomes 123 and width 497 becomes 477.
    CSplitterBar::AdjustPaneEdge(&left, 20, 1);
    CSplitterBar::AdjustPaneEdge(&right, 20, 2);
    EXPECT_EQ(left.geometry(), QRect(0, 30, 120, 370));
    EXPECT_EQ(right.geometry(), QRect(123, 30, 477, 370));
    // A negative distance narrows the pane: width 120 becomes 70.
    CSplitterBar::AdjustPaneEdge(&left, -50, 1);
    EXPECT_EQ(left.geometry(), QRect(0, 30, 70, 370));
}

}  // namespace
}  // namespace svk::ui
