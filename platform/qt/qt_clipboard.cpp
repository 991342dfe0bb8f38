#include "platform/qt/qt_clipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMimeData>
#include <cstdlib>
#include <optional>

#include <xcb/xcb.h>

namespace svk::platform {

namespace {

// Whether the X server names a window of this very client as the CLIPBOARD's owner; nullopt when
// the program does not run on an X server.
std::optional<bool> clipboardOwnedHere() {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 != nullptr ? x11->connection() : nullptr;
    if (c == nullptr) return std::nullopt;
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, 9, "CLIPBOARD"), nullptr);
    if (atom == nullptr) return false;
    const xcb_atom_t clipboard = atom->atom;
    std::free(atom);
    if (clipboard == XCB_NONE) return false;
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr);
    if (reply == nullptr) return false;
    const xcb_window_t owner = reply->owner;
    std::free(reply);
    // Every resource id of a client carries the client's bits outside the id mask.
    const xcb_setup_t* setup = xcb_get_setup(c);
    return owner != XCB_NONE && (owner & ~setup->resource_id_mask) == setup->resource_id_base;
}

}  // namespace

QtClipboard::QtClipboard() {
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::changed, this, [this](QClipboard::Mode mode) {
            if (mode == QClipboard::Clipboard) ++sequence_;
        });
}

std::uint64_t QtClipboard::sequence() {
    // Change notices of the server wait in the queue until the event loop reads them.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return sequence_;
}

ClipboardStatus QtClipboard::readText(QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) return ClipboardStatus::Unavailable;
    const QMimeData* data = clipboard->mimeData(QClipboard::Clipboard);
    if (data == nullptr) return ClipboardStatus::Unavailable;
    if (!data->hasText()) return ClipboardStatus::NoText;
    text = data->text();
    // Offered as text but nothing came (the owner did not answer in time).
    if (text.isEmpty()) return ClipboardStatus::Unreadable;
    return ClipboardStatus::Ok;
}

ClipboardStatus QtClipboard::writeText(const QString& text, bool secret) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) return ClipboardStatus::Unavailable;
    auto* data = new QMimeData;
    data->setText(text);
    if (secret) data->setData(QString::fromLatin1(kPasswordManagerHintType), QByteArray(kPasswordManagerHintSecret));
    clipboard->setMimeData(data, QClipboard::Clipboard);
    const std::uint64_t after = sequence();
    if (const std::optional<bool> owned = clipboardOwnedHere(); owned.has_value() && !*owned)
        return ClipboardStatus::NotTaken;
    const QMimeData* now = clipboard->mimeData(QClipboard::Clipboard);
    if (now == nullptr || now->text() != text) return ClipboardStatus::NotTaken;
    ownWrite_ = after;
    return ClipboardStatus::Ok;
}

bool QtClipboard::clearOwnContent() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr || ownWrite_ == 0 || sequence() != ownWrite_) return false;
    if (const std::optional<bool> owned = clipboardOwnedHere(); owned.has_value() && !*owned) return false;
    clipboard->clear(QClipboard::Clipboard);
    ownWrite_ = 0;
    return true;
}

}  // namespace svk::platform
