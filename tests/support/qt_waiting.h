#pragma once
// Waiting in widget tests: with the event loop running, and for modal dialogs that open inside a
// call that does not return until they close.
#include <QApplication>
#include <QTimer>
#include <functional>

namespace svk::test {

// Runs the event loop until `done` or the timeout, asking `done` every `pollMs` at most; returns
// `done()`.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 3000, int pollMs = 2);

// Runs `act` once on the first visible modal dialog of type T (polling from the event loop, which
// the dialog's own modal loop keeps running).
template <class T>
void whenModalOpens(std::function<void(T*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        act(dialog);
    });
    timer->start();
}

}  // namespace svk::test
