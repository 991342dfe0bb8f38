// Window messages as events: sent with a result, posted from worker threads.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <thread>

#include "resources/window_messages.h"
#include "ui/dialog_builder.h"
#include "ui/window_message_event.h"

namespace svk::ui {
namespace {

// Records each message with its arguments and whether it ran on the application's thread. It
// answers WM_SHOW_PAGE with wParam plus one and everything else with zero, so a result from the
// handler can be told from a default.
class MessagePage : public CDialogWindow {
public:
    struct Seen {
        int number;
        intptr_t wParam;
        intptr_t lParam;
        bool onUiThread;
    };
    std::vector<Seen> seen;

protected:
    intptr_t onWindowMessage(int number, intptr_t wParam, intptr_t lParam) override {
        seen.push_back({number, wParam, lParam, QThread::currentThread() == qApp->thread()});
        return number == WM_SHOW_PAGE ? wParam + 1 : 0;
    }
};

TEST(WindowMessage, SentMessageReturnsTheReceiversResult) {
    MessagePage page;
    // 390 can only come back as 391 if the handler ran before sendWindowMessage returned.
    EXPECT_EQ(sendWindowMessage(&page, WM_SHOW_PAGE, 390, 0), 391);
    EXPECT_EQ(sendWindowMessage(&page, WM_SPLITTER_MOVED, 0, -42), 0);
    ASSERT_EQ(page.seen.size(), 2u);
    EXPECT_EQ(page.seen[1].lParam, -42);
    // A null receiver yields 0.
    EXPECT_EQ(sendWindowMessage(nullptr, WM_SHOW_PAGE, 1, 2), 0);
}

TEST(WindowMessage, PostedFromAWorkerArrivesOnTheUiThreadInOrder) {
    MessagePage page;
    std::thread worker([&] {
        postWindowMessage(&page, WM_ENCRYPTION_STARTED, 0, 0);
        postWindowMessage(&page, WM_JOB_ENDED, 7, INTPTR_MAX);
    });
    worker.join();
    EXPECT_TRUE(page.seen.empty());  // queued until the loop runs
    QElapsedTimer clock;
    clock.start();
    while (page.seen.size() < 2 && clock.elapsed() < 5000) QCoreApplication::processEvents();
    ASSERT_EQ(page.seen.size(), 2u);
    EXPECT_EQ(page.seen[0].number, WM_ENCRYPTION_STARTED);
    EXPECT_EQ(page.seen[1].number, WM_JOB_ENDED);
    EXPECT_EQ(page.seen[1].wParam, 7);
    // INTPTR_MAX shows that lParam travels at full width without truncation.
    EXPECT_EQ(page.seen[1].lParam, INTPTR_MAX);
    EXPECT_TRUE(page.seen[0].onUiThread && page.seen[1].onUiThread);
}

// Recognition goes by the event's class. A plain QEvent built with the same type number is
// rejected, and so are other types and null.
TEST(WindowMessage, OnlyMessageNumbersAreRecognised) {
    WindowMessageEvent message(WM_TRAY_NOTIFY, 150, 0x0203);
    EXPECT_EQ(asWindowMessage(&message), &message);
    EXPECT_EQ(message.number(), 10001);
    QEvent other(QEvent::User);
    EXPECT_EQ(asWindowMessage(&other), nullptr);
    QEvent sameNumberOtherClass(static_cast<QEvent::Type>(WM_TRAY_NOTIFY));
    EXPECT_EQ(asWindowMessage(&sameNumberOtherClass), nullptr);
    EXPECT_EQ(asWindowMessage(nullptr), nullptr);
}

}  // namespace
}  // namespace svk::ui
