#pragma once
// Qt's clipboard (on X11 the CLIPBOARD selection) as the program's clipboard. A write is checked
// with the X server: the selection must belong to a window of this client afterwards (Qt only
// logs a refused owner, and keeps answering with its own copy as if it had been taken). The
// sequence counts Qt's change notices, which on X11 come from the server for every new owner.
#include <QObject>

#include "platform/qt/system_clipboard.h"

namespace svk::platform {

class QtClipboard : public QObject, public ClipboardBackend {
public:
    QtClipboard();
    ClipboardStatus readText(QString& text) override;
    ClipboardStatus writeText(const QString& text, bool secret) override;
    std::uint64_t sequence() override;
    bool clearOwnContent() override;
    const char* name() const override { return "qt"; }

private:
    std::uint64_t sequence_ = 0;
    std::uint64_t ownWrite_ = 0;  // the sequence after our last write; 0: none
};

}  // namespace svk::platform
