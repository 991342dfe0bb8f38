// Answering the modal boxes, and ShowMessage / AskYesNo from worker threads.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <functional>
#include <thread>

#include "dialogs/answer_box.h"
#include "dialogs/box_message_seam.h"
#include "dialogs/message_box.h"
#include "dialogs/show_message.h"
#include "platform/message_seam.h"
#include "tests/support/qt_waiting.h"

namespace svk::ui {
namespace {

// onUiThread is true only when both the box object and the code that sees it belong to the
// application's thread.
struct SeenBox {
    QString caption;
    QString text;
    bool onUiThread = false;
};

// Waits (polling on the UI thread) for a modal common box, records it and lets act() answer it.
void answerNextBox(std::function<void(CCommonBox*)> act, SeenBox* seen = nullptr) {
    test::whenModalOpens<CCommonBox>([act, seen](CCommonBox* box) {
        if (seen != nullptr) {
            seen->caption = box->windowTitle();
            seen->text = box->textArea()->text();
            seen->onUiThread = box->thread() == qApp->thread() && QThread::currentThread() == qApp->thread();
        }
        act(box);
    });
}

// Sends the key to the widget that has focus, or to the box itself when nothing has focus, as a
// real key press would.
std::function<void(CCommonBox*)> keyPress(Qt::Key key) {
    return [key](CCommonBox* box) {
        QWidget* target = box->focusWidget() != nullptr ? box->focusWidget() : static_cast<QWidget*>(box);
        QTest::keyClick(target, key);
    };
}

// Finds the button by its control id. A failed assertion ends only this callback, not the test.
std::function<void(CCommonBox*)> clickButton(int id) {
    return [id](CCommonBox* box) {
        auto* button = control<QPushButton>(box, id);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    };
}

// close() stands in for the window's close button, without pressing any button.
std::function<void(CCommonBox*)> closeWindow() {
    return [](CCommonBox* box) { box->close(); };
}

// Only a click on Yes (id 1) answers true. Enter picks the default button, No, and Escape and
// closing the window also give false.
TEST(AskYesNo, OnlyYesAnswersTrue) {
    struct Case {
        const char* name;
        std::function<void(CCommonBox*)> act;
        bool expected;
    } cases[] = {
        {"Yes", clickButton(1), true},
        {"No", clickButton(2), false},
        {"Enter", keyPress(Qt::Key_Return), false},
        {"Escape", keyPress(Qt::Key_Escape), false},
        {"close", closeWindow(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answerNextBox(c.act);
        EXPECT_EQ(AskYesNo(nullptr, "Warning", "", "Are you sure you want to delete 1 record(s)?", 202), c.expected);
    }
}

// exec() returns kBoxResultOk for the Ok button and for Enter, and kBoxResultCancel for Escape and
// for closing the window.
TEST(MessageBox, OkAndEnterEndWithOneEscapeWithTwo) {
    struct Case {
        const char* name;
        std::function<void(CCommonBox*)> act;
        int expected;
    } cases[] = {
        {"Ok", clickButton(1), kBoxResultOk},
        {"Enter", keyPress(Qt::Key_Return), kBoxResultOk},
        {"Escape", keyPress(Qt::Key_Escape), kBoxResultCancel},
        {"close", closeWindow(), kBoxResultCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMessageBox box(nullptr, "Warning", "", "Encryption is completed.", 201);
        answerNextBox(c.act);
        EXPECT_EQ(box.exec(), c.expected);
    }
}

// Runs work on a worker thread while the UI thread keeps its event loop going; returns when the
// worker has finished.
void runOnWorker(const std::function<void()>& work) {
    // done is written by the worker and read by the UI thread, so it is atomic.
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done = true;
    });
    // The 10-second limit ends the loop when a box is never served; join() still waits for the
    // worker, and the assertion then fails.
    QElapsedTimer clock;
    clock.start();
    while (!done && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    worker.join();
    ASSERT_TRUE(done) << "worker did not come back";
}

// The worker's call blocks until the box, shown on the UI thread, has been answered; the test then
// checks what the answering callback saw.
TEST(ShowMessage, FromAWorkerThreadIsShownOnTheUiThreadAndReturns) {
    SeenBox seen;
    answerNextBox(clickButton(1), &seen);
    runOnWorker([] { ShowMessage(nullptr, "Warning", "", "Decryption is completed.", 201); });
    EXPECT_EQ(seen.caption, "Warning");
    EXPECT_EQ(seen.text, "Decryption is completed.");
    EXPECT_TRUE(seen.onUiThread);
}

// A thread that waits on the UI thread for a worker serves the worker's box; with no worker
// waiting, serving runs nothing of the event queue.
TEST(ShowMessage, ServingWaitingWorkersShowsTheirBoxes) {
    // Counts User events, to show that serveWaitingWorkers() does not deliver the events waiting
    // in the queue.
    struct Counter : QObject {
        int events = 0;
        bool event(QEvent* e) override {
            if (e->type() == QEvent::User) ++events;
            return QObject::event(e);
        }
    } other;
    // The posted event stays pending through serveWaitingWorkers(); only sendPostedEvents()
    // delivers it, raising the count to one.
    QCoreApplication::postEvent(&other, new QEvent(QEvent::User));
    serveWaitingWorkers();
    EXPECT_EQ(other.events, 0);
    QCoreApplication::sendPostedEvents(&other);
    ASSERT_EQ(other.events, 1);

    SeenBox seen;
    answerNextBox(clickButton(1), &seen);
    std::atomic<bool> done{false};
    std::thread worker([&] {
        ShowMessage(nullptr, "Warning", "", "Encryption is completed.", 201);
        done = true;
    });
    QElapsedTimer clock;
    clock.start();
    // This loop never runs processEvents(). The box reaching the user therefore shows that
    // serveWaitingWorkers() alone displays a waiting worker's box. The 5 ms sleep keeps the loop
    // from spinning.
    while (!done && clock.elapsed() < 10000) {
        serveWaitingWorkers();
        QThread::msleep(5);
    }
    worker.join();
    ASSERT_TRUE(done) << "the box was never served";
    EXPECT_EQ(seen.text, "Encryption is completed.");
    EXPECT_TRUE(seen.onUiThread);
}

TEST(AskYesNo, FromAWorkerThreadWaitsForTheAnswer) {
    for (bool yes : {true, false}) {
        SeenBox seen;
        answerNextBox(clickButton(yes ? 1 : 2), &seen);
        // answer starts as the opposite of the expected value, so an answer that never arrives
        // fails the check.
        bool answer = !yes;
        runOnWorker([&] { answer = AskYesNo(nullptr, "Warning", "", "Do you want to abort encryption?", 202); });
        EXPECT_EQ(answer, yes);
        EXPECT_TRUE(seen.onUiThread);
    }
}

// installMessageSeam returns the seam it replaces, which is put back at the end. The first
// question comes from a worker; the second message is shown straight from the UI thread.
TEST(BoxMessageSeam, ReachesTheUserThroughTheBoxesFromAnyThread) {
    BoxMessageSeam seam;
    MessageSeam* previous = installMessageSeam(&seam);
    SeenBox seen;
    answerNextBox(clickButton(1), &seen);
    bool answer = false;
    runOnWorker([&] { answer = svk::AskYesNo("Attention!", "", "Do you really want to exit?", 202); });
    EXPECT_TRUE(answer);
    EXPECT_EQ(seen.caption, "Attention!");

    answerNextBox(clickButton(1), &seen);
    svk::ShowMessage("Error", "AES", "cipherInit error!", 201);
    EXPECT_EQ(seen.text, "cipherInit error!");
    installMessageSeam(previous);
}

}  // namespace
}  // namespace svk::ui
