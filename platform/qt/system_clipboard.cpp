#include "platform/qt/system_clipboard.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include "platform/qt/qt_clipboard.h"
#ifdef SVK_WAYLAND_CLIPBOARD
#include "platform/qt/data_control_clipboard.h"
#endif

namespace svk::platform {

namespace {

struct State {
    std::unique_ptr<ClipboardBackend> backend;
    int lifetimeSeconds = kDefaultSecretLifetimeSeconds;
    // Clears the last secret when its lifetime ends; the backend knows whether it is still ours.
    // Owned by the application, so that it goes with the event loop it runs in.
    QPointer<QTimer> secretTimer;
};

State& state() {
    static State s;
    return s;
}

void scheduleSecretClearing() {
    State& s = state();
    if (!s.secretTimer) {
        s.secretTimer = new QTimer(QCoreApplication::instance());
        s.secretTimer->setSingleShot(true);
        QObject::connect(s.secretTimer.data(), &QTimer::timeout, [] { systemClipboard().clearOwnContent(); });
    }
    if (s.lifetimeSeconds <= 0) {
        s.secretTimer->stop();
        return;
    }
    s.secretTimer->start(s.lifetimeSeconds * 1000);
}

}  // namespace

ClipboardBackend& systemClipboard() {
    State& s = state();
    if (!s.backend) s.backend = std::make_unique<QtClipboard>();
    return *s.backend;
}

void installSystemClipboard(std::unique_ptr<ClipboardBackend> backend) {
    State& s = state();
    if (s.secretTimer) s.secretTimer->stop();
    s.backend = std::move(backend);
}

const char* chooseDesktopClipboard() {
#ifdef SVK_WAYLAND_CLIPBOARD
    if (std::unique_ptr<DataControlClipboard> wayland = DataControlClipboard::connectToCompositor())
        installSystemClipboard(std::move(wayland));
#endif
    return systemClipboard().name();
}

void setSecretLifetime(int seconds) {
    State& s = state();
    s.lifetimeSeconds = seconds < 0 ? 0 : seconds;
    // A secret on the clipboard now lives by the new rule from now on.
    if (s.secretTimer && s.secretTimer->isActive()) scheduleSecretClearing();
}

int secretLifetime() { return state().lifetimeSeconds; }

ClipboardStatus writeClipboardText(const QString& text, bool secret) {
    State& s = state();
    const ClipboardStatus status = systemClipboard().writeText(text, secret);
    if (status != ClipboardStatus::Ok) return status;
    if (secret)
        scheduleSecretClearing();
    else if (s.secretTimer)
        s.secretTimer->stop();  // the secret was replaced by our own plain text
    return status;
}

ClipboardStatus readClipboardBytes(std::string& text) {
    QString value;
    const ClipboardStatus status = systemClipboard().readText(value);
    if (status != ClipboardStatus::Ok) return status;
    const QByteArray bytes = value.toUtf8();
    text.clear();
    text.reserve(static_cast<std::size_t>(bytes.size()));
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) text.push_back('\r');
        text.push_back(bytes[i]);
    }
    return ClipboardStatus::Ok;
}

ClipboardStatus writeClipboardBytes(const std::string& text, bool secret) {
    QString value = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    value.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const ClipboardStatus status = writeClipboardText(value, secret);
    if (secret) value.fill(QChar(u'\0'));  // the clipboard keeps its own copy as long as it must
    return status;
}

}  // namespace svk::platform
