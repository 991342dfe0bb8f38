#pragma once
// GNOME's compositor for the tests (mutter 43, Debian 12's GNOME), headless on a virtual monitor
// with XWayland, on a private session bus: no GlobalShortcuts portal and no data-control
// protocol there, so a program reaches the clipboard through XWayland and gets its keys from the
// desktop's own shortcuts, which run `--hot-key` commands.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include "tests/support/private_bus.h"
#include "tests/support/test_paths.h"

namespace svk::test {

class MutterSession {
public:
    MutterSession();
    ~MutterSession();
    MutterSession(const MutterSession&) = delete;
    MutterSession& operator=(const MutterSession&) = delete;

    // Empty when it runs; else why not.
    QString failure;
    // For a program of the session (its own folders are the caller's).
    QProcessEnvironment programEnvironment() const;

private:
    TempDir dir_;
    QProcessEnvironment folders_;
    PrivateBus bus_;
    QProcess mutter_;
    QString waylandSocket_;
    QString xDisplay_;
    QString xAuthority_;
};

}  // namespace svk::test
