/*
 * Polls a condition while running Qt's event loop, so timers and queued signals can make it true.
 */
#include "tests/support/qt_waiting.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace svk::test {

bool waitUntil(const std::function<bool()>& done, int timeoutMs, int pollMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        // One last check after the deadline counts a condition met during the final sleep.
        if (deadline.hasExpired()) return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(static_cast<unsigned long>(pollMs));
    }
    return true;
}

}  // namespace svk::test
