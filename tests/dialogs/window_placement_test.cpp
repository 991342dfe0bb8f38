// Where boxes open: centred over their owner's window, over the screen without one, and whole on
// the screen when the owner is at its edge; the desktop's plain box the same way as ours.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>
#include <functional>
#include <memory>

#include "dialogs/answer_box.h"
#include "dialogs/box_message_seam.h"
#include "dialogs/message_box.h"
#include "dialogs/owned_messages.h"
#include "dialogs/wait_box.h"
#include "dialogs/window_placement.h"
#include "platform/message_seam.h"
#include "tests/support/qt_waiting.h"

namespace svk::ui {
namespace {

QRect screenArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

TEST(CentredPosition, CentresAndKeepsTheFrameOnTheScreen) {
    const QRect screen(0, 0, 800, 600);
    struct Case {
        const char* name;
        QRect area;
        QSize frame;
        QPoint expected;
    } cases[] = {
        {"centred", {100, 100, 400, 300}, {200, 100}, {200, 200}},
        {"odd sizes round to the left and top", {0, 0, 301, 201}, {100, 100}, {100, 50}},
        {"past the right and bottom edges", {600, 500, 200, 100}, {300, 200}, {500, 400}},
        {"past the left and top edges", {-150, -100, 100, 100}, {200, 200}, {0, 0}},
        {"larger than the screen keeps its top-left corner on it", {0, 0, 800, 600}, {1000, 900}, {0, 0}},
        {"no screen known: centred only", {600, 500, 200, 100}, {300, 200}, {550, 450}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool noScreen = std::string(c.name).rfind("no screen", 0) == 0;
        EXPECT_EQ(centredPosition(c.area, c.frame, noScreen ? QRect() : screen), c.expected);
    }
}

// A shown top-level owner at a place of its own, well inside the screen.
std::unique_ptr<QWidget> ownerAt(const QRect& geometry) {
    auto owner = std::make_unique<QWidget>();
    owner->setGeometry(geometry);
    owner->show();
    EXPECT_TRUE(test::waitUntil([&] { return owner->isVisible(); }));
    return owner;
}

void expectCentredOver(const QWidget& box, const QRect& area) {
    const QPoint offset = box.frameGeometry().center() - area.center();
    EXPECT_LE(offset.manhattanLength(), 2) << "box centre " << box.frameGeometry().center().x() << ","
                                           << box.frameGeometry().center().y() << " area centre "
                                           << area.center().x() << "," << area.center().y();
}

// Every kind of box lands centred over its owner's window; one that no window owns (a job's
// message) over the program's active window.
TEST(BoxPlacement, EveryBoxIsCentredOverItsOwnersWindowOrTheActiveWindow) {
    const QRect screen = screenArea();
    const QRect ownerRect(screen.x() + 40, screen.y() + 30, screen.width() / 2 + 100, screen.height() / 2 + 80);
    auto owner = ownerAt(ownerRect);
    // A page inside the owner: its boxes centre over the whole window, not the page.
    auto* page = new QWidget(owner.get());
    page->setGeometry(10, 10, 120, 80);
    page->show();

    using Make = std::function<std::unique_ptr<QWidget>(QWidget*)>;
    const std::pair<const char*, Make> kinds[] = {
        {"message box", [](QWidget* o) { return std::make_unique<CMessageBox>(o, "Warning", "", "Saved.", 201); }},
        {"question box",
         [](QWidget* o) { return std::make_unique<CAnswerBox>(o, "Warning", "", "Do you want to abort encryption?", 202); }},
        {"wait box",
         [](QWidget* o) { return std::make_unique<CWaitBox>(o, "Please wait ...", "", "Your text is being decrypted", 201); }},
    };
    for (const auto& [name, make] : kinds) {
        for (QWidget* by : {static_cast<QWidget*>(owner.get()), page, static_cast<QWidget*>(nullptr)}) {
            SCOPED_TRACE(std::string(name) + (by == nullptr ? " without owner" : by == page ? " of a page" : " of a window"));
            // The box before may have taken the activation along.
            owner->activateWindow();
            ASSERT_TRUE(test::waitUntil([&] { return QApplication::activeWindow() == owner.get(); }));
            std::unique_ptr<QWidget> box = make(by);
            box->show();
            expectCentredOver(*box, ownerRect);
            EXPECT_TRUE(screen.contains(box->frameGeometry()));
        }
    }
}

TEST(BoxPlacement, ABoxOfAnOwnerAtTheScreensEdgeStaysWholeOnTheScreen) {
    const QRect screen = screenArea();
    auto owner = ownerAt(QRect(screen.right() - 120, screen.bottom() - 60, 200, 100));
    CMessageBox box(owner.get(), "Warning", "", "A message that belongs to a window near the corner.", 201);
    box.show();
    EXPECT_TRUE(screen.contains(box.frameGeometry()));
    EXPECT_EQ(box.frameGeometry().right(), screen.right());
    EXPECT_EQ(box.frameGeometry().bottom(), screen.bottom());
}

TEST(BoxPlacement, AHiddenOwnerOrNoWindowAtAllLeavesTheBoxCentredOnTheScreen) {
    // The main window hidden in the tray, say: centring over where it was would be no help.
    QWidget owner;
    owner.setGeometry(0, 0, 100, 100);
    CAnswerBox box(&owner, "Attention!", "", "Do you really want to exit?", 202);
    box.show();
    expectCentredOver(box, screenArea());
    box.hide();
    ASSERT_TRUE(test::waitUntil([] { return QApplication::activeWindow() == nullptr; }));
    CMessageBox alone(nullptr, "Warning", "", "Encryption is completed.", 201);
    alone.show();
    expectCentredOver(alone, screenArea());
}

// A box no window owns while no window is active (a wait box just closed, a desktop without window
// manager) opens over the program's main window, its largest one, not in the middle of the screen.
TEST(BoxPlacement, ABoxNoWindowOwnsOpensOverTheProgramsWindowWhileNoneIsActive) {
    const QRect screen = screenArea();
    const QRect mainRect(screen.x() + 40, screen.y() + 30, 500, 400);
    QWidget main;
    QWidget small;
    for (QWidget* w : {&main, &small}) w->setAttribute(Qt::WA_ShowWithoutActivating);
    main.setGeometry(mainRect);
    small.setGeometry(screen.x() + 600, screen.y() + 450, 120, 80);
    main.show();
    small.show();
    ASSERT_TRUE(test::waitUntil([&] { return main.isVisible() && small.isVisible(); }));
    QApplication::setActiveWindow(nullptr);
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    CMessageBox alone(nullptr, "Warning", "", "File couldn't be decrypted as it wasn't encrypted.", 201);
    alone.show();
    expectCentredOver(alone, main.frameGeometry());
}

// The desktop's own box, used for a few messages, opens where the program's boxes do.
TEST(BoxPlacement, ThePlainMessageBoxIsPlacedAsTheProgramsBoxes) {
    BoxMessageSeam boxes;
    MessageSeam* previous = installMessageSeam(&boxes);
    const QRect screen = screenArea();
    const QRect ownerRect(screen.x() + 300, screen.y() + 200, 400, 300);
    auto owner = ownerAt(ownerRect);
    QRect shownAt;
    test::whenModalOpens<QMessageBox>([&](QMessageBox* box) {
        shownAt = box->frameGeometry();
        box->accept();
    });
    ShowPlainMessage(owner.get(), "The clipboard is temporarily unavailable");
    installMessageSeam(previous);
    ASSERT_FALSE(shownAt.isEmpty());
    const QPoint offset = shownAt.center() - ownerRect.center();
    EXPECT_LE(offset.manhattanLength(), 2);
}

}  // namespace
}  // namespace svk::ui
