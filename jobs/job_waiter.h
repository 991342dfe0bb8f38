#pragma once
// How the thread that owns a file job waits for the job's end.
//
// A job thread may be inside ShowMessage or AskYesNo, and the desktop program answers those on its
// user-interface thread, the same thread that owns the jobs. If that thread simply blocked until
// the job ended (when a page is destroyed while its job runs, say), the two would wait for each
// other for ever. So the owner's thread waits in short steps and serves the job's messages in
// between: the desktop program installs a waiter that shows the boxes its workers wait for.
namespace svk {

class JobWaiter {
public:
    virtual ~JobWaiter() = default;
    // Called on the owner's thread, again and again while it waits (about every 10 ms): answer
    // whatever the job's threads are waiting for on this thread, then return.
    virtual void serve() = 0;
};

}  // namespace svk
