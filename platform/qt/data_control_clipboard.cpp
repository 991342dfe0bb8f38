/*
 * Reads and writes the Wayland clipboard through the wlr data-control protocol, over a connection
 * of its own. `Wayland` holds that connection's state: the offers the compositor introduced with
 * their types, the current selection, a counter of selection events, and our own source with its
 * text and pending pipe writes. Each public call first dispatches waiting events with `wait(0)`,
 * and a socket notifier does the same between calls. `wait` also feeds readers of our offer. A
 * write sets our source as the selection, syncs, and then reads the text back through the same
 * path another program would use.
 */
#include "platform/qt/data_control_clipboard.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <wayland-client.h>

#include "wlr-data-control-unstable-v1-client-protocol.h"

namespace svk::platform {

namespace {

// The text types, best first: what programs offer and ask for.
constexpr const char* kTextTypes[] = {"text/plain;charset=utf-8", "text/plain", "UTF8_STRING", "TEXT", "STRING"};
// A read that gets no byte for this long is given up; so is an answer of the compositor.
constexpr int kQuietLimitMs = 3000;
// No clipboard text of the program's is larger; a larger one is not read.
constexpr qsizetype kMaxText = 64 * 1024 * 1024;

// Zeroes the bytes before clearing them, so the text does not linger in released memory.
void wipe(QByteArray& bytes) {
    if (!bytes.isEmpty()) std::memset(bytes.data(), 0, static_cast<std::size_t>(bytes.size()));
    bytes.clear();
}

// One transfer to a reader of our offer: written as the pipe takes it, never blocking.
struct PendingWrite {
    int fd = -1;
    QByteArray data;
    qsizetype done = 0;
    std::unique_ptr<QSocketNotifier> notifier;
    ~PendingWrite() {
        // Perhaps inside its own notice: the notifier goes later, silent.
        if (notifier) {
            notifier->setEnabled(false);
            notifier.release()->deleteLater();
        }
        wipe(data);
        // Closing the pipe gives the reader end-of-file.
        if (fd >= 0) ::close(fd);
    }
    // True when it has ended (all written, or the reader went away).
    bool advance() {
        // Writes as much as the non-blocking pipe takes, retrying on EINTR.
        while (done < data.size()) {
            const ssize_t n = ::write(fd, data.constData() + done, static_cast<std::size_t>(data.size() - done));
            if (n > 0) {
                done += n;
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            // False only for EAGAIN or EWOULDBLOCK, meaning the pipe is full and the write should
            // go on once it is writable. Any other error, or a write of 0, ends the transfer.
            return !(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
        }
        return true;
    }
};

}  // namespace

struct DataControlClipboard::Wayland {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_seat* seat = nullptr;
    zwlr_data_control_manager_v1* manager = nullptr;
    zwlr_data_control_device_v1* device = nullptr;
    bool finished = false;

    // Each offer the compositor introduced stays here until `forgetOffer` or the destructor
    // destroys it.
    std::map<zwlr_data_control_offer_v1*, std::vector<std::string>> offers;  // introduced, with their types
    zwlr_data_control_offer_v1* selection = nullptr;
    // Grows on every selection event, from our own writes, other programs and cleared selections
    // alike.
    std::uint64_t sequence = 0;

    zwlr_data_control_source_v1* source = nullptr;  // our offer while it is the selection
    QByteArray sourceText;
    std::uint64_t ownSequence = 0;  // the sequence right after our last write was read back
    std::vector<std::unique_ptr<PendingWrite>> writes;
    std::unique_ptr<QSocketNotifier> notifier;

    // Pending transfers and our source go first, and the display goes last, after a flush, so the
    // destroy requests still reach the compositor.
    ~Wayland() {
        writes.clear();
        dropSource();
        for (auto& [offer, types] : offers) zwlr_data_control_offer_v1_destroy(offer);
        offers.clear();
        if (device != nullptr) zwlr_data_control_device_v1_destroy(device);
        if (manager != nullptr) zwlr_data_control_manager_v1_destroy(manager);
        if (seat != nullptr) wl_seat_destroy(seat);
        if (registry != nullptr) wl_registry_destroy(registry);
        if (display != nullptr) {
            wl_display_flush(display);
            wl_display_disconnect(display);
        }
    }

    // After a protocol error or the finished event, every later call returns at once.
    bool usable() const { return display != nullptr && !finished && wl_display_get_error(display) == 0; }

    void dropSource() {
        if (source != nullptr) zwlr_data_control_source_v1_destroy(source);
        source = nullptr;
        wipe(sourceText);
    }

    void forgetOffer(zwlr_data_control_offer_v1* offer) {
        if (offer == nullptr) return;
        offers.erase(offer);
        zwlr_data_control_offer_v1_destroy(offer);
    }

    // Reads and dispatches what the compositor sent, waiting up to `timeoutMs` (0: not at all)
    // for it, together with `extra` (a pipe being read); the revents of `extra`.
    short wait(int timeoutMs, int extra = -1, short extraEvents = 0) {
        if (!usable()) return 0;
        while (wl_display_prepare_read(display) != 0) wl_display_dispatch_pending(display);
        // Outgoing requests are flushed before polling, so the compositor sees what is being
        // waited for.
        wl_display_flush(display);
        std::vector<pollfd> fds;
        fds.push_back({wl_display_get_fd(display), POLLIN, 0});
        if (extra >= 0) fds.push_back({extra, extraEvents, 0});
        // Pipes of pending transfers are polled too, so a write to a reader makes progress even
        // while we wait for something else.
        for (const auto& w : writes) fds.push_back({w->fd, POLLOUT, 0});
        int ready = 0;
        do {
            ready = ::poll(fds.data(), fds.size(), timeoutMs);
        } while (ready < 0 && errno == EINTR);
        if (ready > 0 && (fds[0].revents & POLLIN) != 0)
            wl_display_read_events(display);
        else
            wl_display_cancel_read(display);
        wl_display_dispatch_pending(display);
        serveWrites();
        wl_display_flush(display);
        // `fds[1]` is `extra` whenever one was given, since it was pushed right after the
        // display's descriptor.
        return extra >= 0 ? fds[1].revents : 0;
    }

    void serveWrites() {
        // A finished transfer is removed, and its destructor closes its descriptor.
        writes.erase(std::remove_if(writes.begin(), writes.end(), [](const auto& w) { return w->advance(); }),
                     writes.end());
    }

    // Waits until the compositor has handled every request sent so far.
    bool sync() {
        bool done = false;
        static const wl_callback_listener listener = {
            [](void* data, wl_callback* callback, std::uint32_t) {
                *static_cast<bool*>(data) = true;
                wl_callback_destroy(callback);
            }};
        wl_callback* callback = wl_display_sync(display);
        // `done` lives on this stack frame, so the wait below must not return before the callback
        // unless the connection is marked finished.
        wl_callback_add_listener(callback, &listener, &done);
        QDeadlineTimer deadline(kQuietLimitMs);
        while (!done && usable() && !deadline.hasExpired()) wait(static_cast<int>(deadline.remainingTime()));
        // A callback that never came would write into `done` later: the connection is useless then.
        if (!done) finished = true;
        return done;
    }

    // --- events ---------------------------------------------------------------------------------

    static void onOfferType(void* data, zwlr_data_control_offer_v1* offer, const char* type) {
        auto* w = static_cast<Wayland*>(data);
        auto it = w->offers.find(offer);
        // At most 64 types are kept per offer; further ones are dropped.
        if (it != w->offers.end() && it->second.size() < 64) it->second.emplace_back(type);
    }

    static void onDataOffer(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) {
        static const zwlr_data_control_offer_v1_listener listener = {onOfferType};
        auto* w = static_cast<Wayland*>(data);
        // Every offer is recorded so that it can be destroyed later.
        w->offers[offer] = {};
        zwlr_data_control_offer_v1_add_listener(offer, &listener, w);
    }

    static void onSelection(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) {
        auto* w = static_cast<Wayland*>(data);
        // The previous selection's offer is destroyed once another offer, or none, replaces it.
        if (w->selection != offer) w->forgetOffer(w->selection);
        w->selection = offer;
        // `sequence()` reports this counter.
        ++w->sequence;
    }

    static void onFinished(void* data, zwlr_data_control_device_v1*) { static_cast<Wayland*>(data)->finished = true; }

    static void onPrimarySelection(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) {
        // Not asked for (version 1), but an offer given is ours to destroy.
        if (offer != nullptr) static_cast<Wayland*>(data)->forgetOffer(offer);
    }

    static void onSend(void* data, zwlr_data_control_source_v1* source, const char* type, int32_t fd) {
        auto* w = static_cast<Wayland*>(data);
        // A request for a source that is no longer ours gets its descriptor closed, so that reader
        // sees an empty transfer.
        if (source != w->source) {
            ::close(fd);
            return;
        }
        auto write = std::make_unique<PendingWrite>();
        write->fd = fd;
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        // The secret-hint type gets its fixed marker value; every text type gets our UTF-8 text.
        write->data = std::strcmp(type, kPasswordManagerHintType) == 0 ? QByteArray(kPasswordManagerHintSecret)
                                                                        : w->sourceText;
        // Done in one pass: the unique_ptr's destructor closes the descriptor.
        if (write->advance()) return;
        // The rest as the reader takes it, also while nothing of ours waits.
        write->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
        QObject::connect(write->notifier.get(), &QSocketNotifier::activated, [w] { w->serveWrites(); });
        w->writes.push_back(std::move(write));
    }

    static void onCancelled(void* data, zwlr_data_control_source_v1* source) {
        auto* w = static_cast<Wayland*>(data);
        if (source == w->source) {
            // Our current source has lost the selection: it is destroyed and its text wiped.
            w->dropSource();
        } else {
            zwlr_data_control_source_v1_destroy(source);
        }
    }

    static void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                         std::uint32_t) {
        auto* w = static_cast<Wayland*>(data);
        // Only the first seat and the first manager are bound, both at version 1.
        if (std::strcmp(interface, wl_seat_interface.name) == 0 && w->seat == nullptr)
            w->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        else if (std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0 && w->manager == nullptr)
            w->manager = static_cast<zwlr_data_control_manager_v1*>(
                wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, 1));
    }

    static void onGlobalRemove(void*, wl_registry*, std::uint32_t) {}
};

std::unique_ptr<DataControlClipboard> DataControlClipboard::connectToCompositor() {
    // Without WAYLAND_DISPLAY no connection is tried, and nullptr is returned.
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) return nullptr;
    auto w = std::make_unique<Wayland>();
    w->display = wl_display_connect(nullptr);
    if (w->display == nullptr) return nullptr;
    static const wl_registry_listener registryListener = {Wayland::onGlobal, Wayland::onGlobalRemove};
    w->registry = wl_display_get_registry(w->display);
    wl_registry_add_listener(w->registry, &registryListener, w.get());
    // The first sync brings the registry's globals; both the seat and the manager are required.
    if (!w->sync() || w->seat == nullptr || w->manager == nullptr) return nullptr;
    static const zwlr_data_control_device_v1_listener deviceListener = {
        Wayland::onDataOffer, Wayland::onSelection, Wayland::onFinished, Wayland::onPrimarySelection};
    w->device = zwlr_data_control_manager_v1_get_data_device(w->manager, w->seat);
    zwlr_data_control_device_v1_add_listener(w->device, &deviceListener, w.get());
    // The selection of now comes at once.
    if (!w->sync() || !w->usable()) return nullptr;
    return std::unique_ptr<DataControlClipboard>(new DataControlClipboard(std::move(w)));
}

DataControlClipboard::DataControlClipboard(std::unique_ptr<Wayland> wayland) : w_(std::move(wayland)) {
    // Dispatches events as they arrive, so offers and the sequence stay current between calls.
    w_->notifier = std::make_unique<QSocketNotifier>(wl_display_get_fd(w_->display), QSocketNotifier::Read);
    QObject::connect(w_->notifier.get(), &QSocketNotifier::activated, this, [this] { w_->wait(0); });
}

DataControlClipboard::~DataControlClipboard() = default;

std::uint64_t DataControlClipboard::sequence() {
    w_->wait(0);
    return w_->sequence;
}

ClipboardStatus DataControlClipboard::readText(QString& text) {
    w_->wait(0);
    if (!w_->usable()) return ClipboardStatus::Unavailable;
    if (w_->selection == nullptr) return ClipboardStatus::NoText;
    // The types of the current selection's offer, as recorded by `onOfferType`.
    const std::vector<std::string>& types = w_->offers[w_->selection];
    const char* chosen = nullptr;
    // The first of `kTextTypes` that the offer lists: an offer of "STRING" and "text/plain" is
    // read as "text/plain".
    for (const char* type : kTextTypes)
        if (std::find(types.begin(), types.end(), type) != types.end()) {
            chosen = type;
            break;
        }
    if (chosen == nullptr) return ClipboardStatus::NoText;

    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return ClipboardStatus::Unavailable;
    zwlr_data_control_offer_v1_receive(w_->selection, chosen, pipeEnds[1]);
    wl_display_flush(w_->display);
    ::close(pipeEnds[1]);

    QByteArray bytes;
    bool ended = false;
    // The timer restarts with each chunk, so a steady transfer goes on, while 3 seconds without a
    // byte end it. Our own source is served inside `wait` meanwhile.
    QDeadlineTimer quiet(kQuietLimitMs);
    while (!ended && !quiet.hasExpired() && w_->usable()) {
        const short revents = w_->wait(static_cast<int>(quiet.remainingTime()), pipeEnds[0], POLLIN);
        if ((revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
        char chunk[65536];
        const ssize_t n = ::read(pipeEnds[0], chunk, sizeof chunk);
        if (n > 0) {
            // Text beyond 64 MiB is abandoned unfinished and reported Unreadable.
            if (bytes.size() + n > kMaxText) break;
            bytes.append(chunk, n);
            quiet = QDeadlineTimer(kQuietLimitMs);
        } else if (n == 0) {
            ended = true;
        } else if (errno != EAGAIN && errno != EINTR) {
            break;
        }
    }
    ::close(pipeEnds[0]);
    if (!ended) {
        wipe(bytes);
        return ClipboardStatus::Unreadable;
    }
    // Only "STRING" is read as Latin-1; every other type is read as UTF-8.
    text = std::strcmp(chosen, "STRING") == 0 ? QString::fromLatin1(bytes) : QString::fromUtf8(bytes);
    wipe(bytes);
    // Offered as text but nothing came.
    if (text.isEmpty()) return ClipboardStatus::Unreadable;
    return ClipboardStatus::Ok;
}

ClipboardStatus DataControlClipboard::writeText(const QString& text, bool secret) {
    w_->wait(0);
    if (!w_->usable()) return ClipboardStatus::Unavailable;
    static const zwlr_data_control_source_v1_listener sourceListener = {Wayland::onSend, Wayland::onCancelled};
    zwlr_data_control_source_v1* source = zwlr_data_control_manager_v1_create_data_source(w_->manager);
    zwlr_data_control_source_v1_add_listener(source, &sourceListener, w_.get());
    for (const char* type : kTextTypes) zwlr_data_control_source_v1_offer(source, type);
    if (secret) zwlr_data_control_source_v1_offer(source, kPasswordManagerHintType);
    // Any previous source of ours is destroyed, and its text wiped, before the new one takes its
    // place.
    w_->dropSource();
    w_->source = source;
    w_->sourceText = text.toUtf8();
    zwlr_data_control_device_v1_set_selection(w_->device, source);
    // If a cancel came during the sync, `onCancelled` has already cleared `w_->source`, so the
    // write did not hold.
    if (!w_->sync() || w_->source != source) return ClipboardStatus::NotTaken;

    // What another program gets now.
    QString back;
    // The read-back goes through the compositor, which asks our own source; `onSend` and the
    // `wait` loop inside `readText` answer it.
    const ClipboardStatus read = readText(back);
    const bool same = read == ClipboardStatus::Ok && back == text;
    // Overwrites the read-back copy of the text.
    if (!back.isEmpty()) back.fill(QChar(u'\0'));
    if (!same) return ClipboardStatus::NotTaken;
    // Records the sequence so that `clearOwnContent` can tell whether anything was copied since.
    w_->ownSequence = w_->sequence;
    return ClipboardStatus::Ok;
}

bool DataControlClipboard::clearOwnContent() {
    w_->wait(0);
    // Clears only while our text is still the selection: after a write leaves the sequence at 5, a
    // copy in another program makes it 6, and this returns false.
    if (!w_->usable() || w_->source == nullptr || w_->sequence != w_->ownSequence) return false;
    // A null selection empties the clipboard; `dropSource` then destroys our source and wipes its
    // text.
    zwlr_data_control_device_v1_set_selection(w_->device, nullptr);
    w_->dropSource();
    w_->sync();
    return true;
}

}  // namespace svk::platform
