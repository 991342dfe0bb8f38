/*
 * Carries window messages as Qt events whose type is the message number, with post and send
 * helpers and a checked downcast. Constructing any event first reserves all the message numbers
 * with Qt's event-type registry. A sent event lives on the caller's stack, so the value the
 * receiver stores with setResult() is read back after sendEvent returns.
 */
#include "ui/window_message_event.h"

#include <QCoreApplication>

#include "resources/window_messages.h"

namespace svk::ui {

namespace {

constexpr int kFirstMessage = WM_TRAY_NOTIFY;
constexpr int kLastMessage = WM_JOB_RESUME;

// Reserves the message numbers with Qt so that no dynamically registered event type takes one.
void reserveMessageNumbers() {
    // The static initialiser runs the registration loop only on the first call, even when several
    // threads construct events.
    static const bool reserved = [] {
        for (int n : {WM_TRAY_NOTIFY, WM_SPLITTER_MOVED, WM_UPDATE_STATUS, WM_SHOW_PAGE, WM_JOB_ENDED,
                      WM_DECRYPTION_STARTED, WM_ENCRYPTION_STARTED, WM_JOB_ABORT, WM_JOB_PAUSE,
                      WM_JOB_RESUME})
            QEvent::registerEventType(n);
        return true;
    }();
    (void)reserved;
}

}  // namespace

WindowMessageEvent::WindowMessageEvent(int number, intptr_t wParam, intptr_t lParam)
    : QEvent(static_cast<QEvent::Type>(number)), wParam_(wParam), lParam_(lParam) {
    reserveMessageNumbers();
}

WindowMessageEvent* asWindowMessage(QEvent* event) {
    if (event == nullptr) return nullptr;
    const int type = static_cast<int>(event->type());
    // Types outside WM_TRAY_NOTIFY..WM_JOB_RESUME are refused without a cast, and the dynamic_cast
    // still rejects other event classes that share a number.
    if (type < kFirstMessage || type > kLastMessage) return nullptr;
    return dynamic_cast<WindowMessageEvent*>(event);
}

void postWindowMessage(QObject* target, int number, intptr_t wParam, intptr_t lParam) {
    if (target == nullptr) return;
    QCoreApplication::postEvent(target, new WindowMessageEvent(number, wParam, lParam));
}

intptr_t sendWindowMessage(QObject* target, int number, intptr_t wParam, intptr_t lParam) {
    if (target == nullptr) return 0;
    WindowMessageEvent event(number, wParam, lParam);
    QCoreApplication::sendEvent(target, &event);
    return event.result();
}

}  // namespace svk::ui
