#pragma once
// The Wayland clipboard read and written directly, through the data-control protocol that
// compositors offer to clipboard tools (KWin, the wlroots family). Under such a compositor a
// program that runs through XWayland reaches the Wayland clipboard only while an X11 window is
// active; this client reaches it whatever has the focus, and its write is checked by reading the
// clipboard back.
//
// A connection of its own to the compositor (the program's windows stay on X11), dispatched from
// the event loop; reads and the read-back wait for their data with a time limit, serving the
// program's own offer meanwhile (a read-back reads what this client offers). A secret is offered
// with the hint for clipboard managers, as on X11.
//
// User-interface thread only.
#include <QObject>
#include <memory>

#include "platform/qt/system_clipboard.h"

namespace svk::platform {

class DataControlClipboard : public QObject, public ClipboardBackend {
public:
    // Null when there is no Wayland compositor to connect to (WAYLAND_DISPLAY), or it offers no
    // data-control protocol or no seat.
    static std::unique_ptr<DataControlClipboard> connectToCompositor();
    ~DataControlClipboard() override;

    ClipboardStatus readText(QString& text) override;
    ClipboardStatus writeText(const QString& text, bool secret) override;
    std::uint64_t sequence() override;
    bool clearOwnContent() override;
    const char* name() const override { return "data-control"; }

    struct Wayland;

private:
    explicit DataControlClipboard(std::unique_ptr<Wayland> wayland);
    std::unique_ptr<Wayland> w_;
};

}  // namespace svk::platform
