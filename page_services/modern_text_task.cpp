#include "page_services/modern_text_task.h"

#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMetaObject>
#include <atomic>
#include <system_error>
#include <thread>

#include "dialogs/wait_box.h"
#include "platform/message_seam.h"

namespace svk {

namespace {

class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

bool runServingEvents(const std::function<void()>& work) {
    QEventLoop loop;
    std::atomic<bool> done{false};
    std::thread worker;
    try {
        worker = std::thread([&] {
            work();
            done.store(true);
            // Posted, so it also ends a loop that starts only after this.
            QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        return false;
    }
    if (!done.load()) loop.exec();
    // Returns before the worker only when the program quits; the worker still uses our variables.
    worker.join();
    return true;
}

bool runWithWaitBox(QWidget* owner, const std::function<void()>& work) {
    ui::CWaitBox box(owner, "Please wait ...", "", "Your text is being decrypted", kIconExclamation);
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    return runServingEvents(work);
}

bool runWithBusyCursor(const std::function<void()>& work) {
    BusyCursor busy;
    work();
    return true;
}

}  // namespace svk
