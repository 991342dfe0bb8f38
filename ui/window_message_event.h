#pragma once
// Window messages as Qt events: the event type is the message number (resources/window_messages.h),
// with the two parameters and, for sent messages, a result.
#include <QEvent>
#include <QObject>
#include <cstdint>

namespace svk::ui {

class WindowMessageEvent : public QEvent {
public:
    WindowMessageEvent(int number, intptr_t wParam, intptr_t lParam);

    int number() const { return static_cast<int>(type()); }
    intptr_t wParam() const { return wParam_; }
    intptr_t lParam() const { return lParam_; }
    intptr_t result() const { return result_; }
    void setResult(intptr_t result) { result_ = result; }

private:
    intptr_t wParam_;
    intptr_t lParam_;
    intptr_t result_ = 0;
};

// The event as a window message, or nullptr when it is none (type outside 10001..10065 or another
// class).
WindowMessageEvent* asWindowMessage(QEvent* event);

// Queues the message for target's thread; safe from any thread. The target must outlive the
// delivery (Qt drops events of a deleted receiver).
void postWindowMessage(QObject* target, int number, intptr_t wParam = 0, intptr_t lParam = 0);

// Delivers the message at once, on the calling thread (the target's thread), and returns the
// result the receiver set (0 when it set none or target is null).
intptr_t sendWindowMessage(QObject* target, int number, intptr_t wParam = 0, intptr_t lParam = 0);

}  // namespace svk::ui
