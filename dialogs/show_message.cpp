#include "dialogs/show_message.h"

#include <QApplication>
#include <QPointer>
#include <QThread>
#include <mutex>

#include "dialogs/answer_box.h"
#include "dialogs/message_box.h"

namespace svk::ui {

namespace {

// The object on the user-interface thread through which workers' boxes travel there, one per
// application object. Its queue holds nothing else, so serveWaitingWorkers can run exactly those.
QObject* workerRelay(QCoreApplication* app) {
    static std::mutex mutex;
    static QPointer<QObject> relay;
    std::lock_guard lock(mutex);
    if (relay.isNull()) {
        auto* created = new QObject;
        created->moveToThread(app->thread());
        created->setParent(app);  // goes with the application object
        relay = created;
    }
    return relay.data();
}

// Runs f on the user-interface thread and returns its result; from another thread the caller
// blocks until f has run there.
template <class F>
auto onUiThread(F f, decltype(f()) fallback) -> decltype(f()) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (app == nullptr) return fallback;
    if (QThread::currentThread() == app->thread()) return f();
    decltype(f()) result = fallback;
    QMetaObject::invokeMethod(workerRelay(app), [&] { result = f(); }, Qt::BlockingQueuedConnection);
    return result;
}

template <class Box>
int runModal(QWidget* owner, const std::string& caption, const std::string& groupTitle, const std::string& text,
             int icon) {
    QPointer<Box> box = new Box(owner, caption, groupTitle, text, icon);
    const int result = box->exec();
    delete box;  // null when the owner took it along
    return result;
}

}  // namespace

void serveWaitingWorkers() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (app == nullptr || QThread::currentThread() != app->thread()) return;
    QCoreApplication::sendPostedEvents(workerRelay(app), QEvent::MetaCall);
}

void ShowMessage(QWidget* owner, const std::string& caption, const std::string& groupTitle,
                 const std::string& text, int icon) {
    onUiThread([&] { return runModal<CMessageBox>(owner, caption, groupTitle, text, icon); }, 0);
}

bool AskYesNo(QWidget* owner, const std::string& caption, const std::string& groupTitle,
              const std::string& text, int icon) {
    return onUiThread([&] { return runModal<CAnswerBox>(owner, caption, groupTitle, text, icon); }, 0) ==
           kBoxResultOk;
}

}  // namespace svk::ui
