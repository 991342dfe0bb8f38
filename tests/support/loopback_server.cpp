/*
 * Runs a TCP server on the loopback address in a background thread. It handles one client at a
 * time and reacts as the chosen Behaviour says: answer, close, stay silent, trickle bytes, or
 * stream without end. The constructor binds a port chosen by the kernel and starts the thread. The
 * destructor sets stop_ and joins. Every wait is a 50 ms poll, so the loops check stopping()
 * often. Requests are recorded under mutex_, and requests() copies them for the test's thread.
 */
#include "tests/support/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace svk::test {

namespace {

// Port 0 in the zeroed address lets the kernel pick a free port; getsockname reports it back
// through `port`.
int boundSocket(std::uint16_t& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket");
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) throw std::runtime_error("bind");
    socklen_t length = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    port = ntohs(a.sin_port);
    return fd;
}

// Waits up to 50 ms for the descriptor; false on time-out.
bool ready(int fd, short events) {
    // A poll error returns -1 and so reads as not ready, the same as a time-out.
    pollfd p{fd, events, 0};
    return ::poll(&p, 1, 50) > 0;
}

}  // namespace

LoopbackServer::LoopbackServer(Behaviour behaviour, std::string answer)
    : behaviour_(behaviour), answer_(std::move(answer)) {
    listener_ = boundSocket(port_);
    if (::listen(listener_, 4) != 0) throw std::runtime_error("listen");
    thread_ = std::thread([this] { serve(); });
}

LoopbackServer::~LoopbackServer() {
    // The listener is closed only after join, so the server thread never polls a closed
    // descriptor.
    stop_.store(true);
    thread_.join();
    ::close(listener_);
}

std::vector<std::string> LoopbackServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void LoopbackServer::serve() {
    while (!stopping()) {
        if (!ready(listener_, POLLIN)) continue;
        // Non-blocking, so send and recv never stall past the checks of stopping().
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) continue;
        serveClient(fd);
        ::close(fd);
    }
}

void LoopbackServer::serveClient(int fd) {
    std::string request;
    char buffer[4096];
    // Reads until the blank line that ends the headers. Bytes after it are kept only if they
    // arrive in the same recv.
    while (!stopping() && request.find("\r\n\r\n") == std::string::npos) {
        if (!ready(fd, POLLIN)) continue;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        // End of stream or an error stops reading; what has arrived so far is still recorded.
        if (n <= 0) break;
        request.append(buffer, static_cast<std::size_t>(n));
    }
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
    }
    switch (behaviour_) {
    case Behaviour::Answer:
        sendAll(fd, answer_);
        break;
    case Behaviour::CloseAfterRequest:
        break;
    case Behaviour::Silent:
        // Holds the connection open until the client gives up.
        while (!stopping()) {
            // Data from the client is read and dropped; only its close or an error ends the wait.
            if (ready(fd, POLLIN) && ::recv(fd, buffer, sizeof buffer, 0) <= 0) break;
        }
        break;
    case Behaviour::Trickle:
        // Never silent for long, never done: only an overall limit ends the client's wait.
        for (std::size_t at = 0; !stopping(); ++at) {
            const char byte = at < answer_.size() ? answer_[at] : '\n';
            // A failed send with EAGAIN or EINTR still advances `at`, so that byte is skipped.
            // With answer "AB", the client gets 'A', 'B', then a newline about every 50 ms.
            if (::send(fd, &byte, 1, MSG_NOSIGNAL) < 0 && errno != EAGAIN && errno != EINTR) break;
            if (ready(fd, POLLIN) && ::recv(fd, buffer, sizeof buffer, 0) <= 0) break;  // waits up to 50 ms
        }
        break;
    case Behaviour::Endless: {
        // The answer first (headers and the start of a file), then empty lines for ever.
        if (!sendAll(fd, answer_)) break;
        const std::string filler(4096, '\n');
        while (!stopping()) {
            if (!ready(fd, POLLOUT)) continue;
            const ssize_t n = ::send(fd, filler.data(), filler.size(), MSG_NOSIGNAL);
            if (n < 0 && errno != EINTR && errno != EAGAIN) break;
            // streamed_ counts only filler bytes, not the answer sent before them.
            if (n > 0) streamed_ += static_cast<std::size_t>(n);
        }
        break;
    }
    }
}

bool LoopbackServer::sendAll(int fd, const std::string& bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        if (stopping()) return false;
        const ssize_t n = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        // On EAGAIN it waits up to 50 ms for room and retries; `at` does not move.
        if (n < 0 && errno == EAGAIN) ready(fd, POLLOUT);
        else if (n < 0 && errno != EINTR) return false;
        if (n > 0) at += static_cast<std::size_t>(n);
    }
    return true;
}

// The static vector keeps each descriptor open until the process ends, so no other socket can take
// the port.
std::uint16_t refusingPort() {
    std::uint16_t port = 0;
    const int fd = boundSocket(port);
    // Bound but not listening: the port stays ours and every connection to it is refused.
    static std::vector<int> keep;
    keep.push_back(fd);
    return port;
}

}  // namespace svk::test
