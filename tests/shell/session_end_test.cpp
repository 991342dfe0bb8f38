// SIGTERM, SIGHUP and SIGINT reach the event loop as the end of the session.
#include <gtest/gtest.h>

#include <signal.h>

#include <QSignalSpy>

#include "platform/qt/session_end.h"

namespace svk::platform {
namespace {

// Raises each of SIGTERM, SIGHUP and SIGINT with a SessionEndWatcher alive and expects exactly one
// sessionEnding within two seconds. It then checks that SIGTERM's handler differs from the default
// while a watcher lives and is the default again once it is gone.
TEST(SessionEndWatcher, TerminationSignalsEndTheSession) {
    for (int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
        // A new watcher and spy for each signal, so each round counts only its own emission.
        SessionEndWatcher watcher;
        ASSERT_TRUE(watcher.active());
        QSignalSpy ending(&watcher, &SessionEndWatcher::sessionEnding);
        ASSERT_EQ(raise(signalNumber), 0);
        ASSERT_TRUE(ending.wait(2000)) << signalNumber;
        EXPECT_EQ(ending.size(), 1);
    }
}

TEST(SessionEndWatcher, DefaultHandlingComesBackWithTheWatcher) {
    {
        SessionEndWatcher watcher;
        struct sigaction current {};
        sigaction(SIGTERM, nullptr, &current);
        EXPECT_NE(current.sa_handler, SIG_DFL);
    }
    struct sigaction after {};
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_DFL);
}

}  // namespace
}  // namespace svk::platform
